#include "win32/environment.h"

namespace win32 {

void Environment::record(std::string function, std::string detail)
{
    calls.push_back({std::move(function), std::move(detail)});
}

bool Environment::failing(std::string_view function) const
{
    return failing_.find(function) != failing_.end();
}

void Environment::reset()
{
    *this = Environment();
}

Environment& environment()
{
    static Environment process;
    return process;
}

}  // namespace win32
