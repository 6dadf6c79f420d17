#include "tests/host_test.h"

#include "win32/environment.h"

#include <string_view>

namespace {

Backend backend_of_this_test()
{
    const std::string_view suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    return suite.starts_with("Emulated/") ? Backend::emulated : Backend::native;
}

}  // namespace

// Each test starts in a fresh Windows process: no files, windows or calls.
HostTest::HostTest(host::TokenTable tokens) : backend_(backend_of_this_test()), host(tokens)
{
    win32::environment().reset();
}
