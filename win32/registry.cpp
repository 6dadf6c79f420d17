#include "win32/registry.h"

namespace win32 {

std::span<const Function> shared_functions()
{
    return {};
}

std::span<const Method> methods(Interface)
{
    return {};
}

}  // namespace win32
