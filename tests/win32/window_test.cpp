// FindWindowA over the windows a test creates, and the host executable's
// name that decides which class the click player looks for.

#include "tests/win32/win32_test.h"

#include <cstring>

namespace {

using Windows = Win32Test;

TEST_F(Windows, FindByClassAndOrTitle)
{
    const win32::Handle main = process().create_window("FS98MAIN", "Panelsim");
    const win32::Handle other = process().create_window("MSCFSMAIN", "Cockpit");
    ASSERT_NE(main, 0u);
    ASSERT_NE(main, other);

    EXPECT_EQ(FindWindowA("FS98MAIN", nullptr), reinterpret_cast<HWND>(main));
    EXPECT_EQ(FindWindowA("fs98main", nullptr), reinterpret_cast<HWND>(main));
    EXPECT_EQ(FindWindowA(nullptr, "Cockpit"), reinterpret_cast<HWND>(other));
    EXPECT_EQ(FindWindowA("FS98MAIN", "Panelsim"), reinterpret_cast<HWND>(main));
    EXPECT_EQ(FindWindowA(nullptr, nullptr), reinterpret_cast<HWND>(other));  // the newest is on top

    EXPECT_EQ(FindWindowA("FS98MAIN", "Cockpit"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindWindowA(MAKEINTRESOURCEA(49152), nullptr), nullptr);  // no class atom is registered

    process().destroy_window(main);
    EXPECT_EQ(FindWindowA("FS98MAIN", nullptr), nullptr);
    EXPECT_EQ(details("FindWindowA").front(), "\"FS98MAIN\", NULL -> 0x1000");

    process().create_window("FS98MAIN", "");
    process().fail("FindWindowA");
    EXPECT_EQ(FindWindowA("FS98MAIN", nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

struct NameCase {
    const char* name;
    DWORD size;
    DWORD result;
    const char* text;
    DWORD error;  // GetLastError() after the call
};

const NameCase name_cases[] = {
    {"room to spare", MAX_PATH, 25, "C:\\Sims\\Host\\panelsim.exe", 12345},
    {"exactly fits with its zero", 26, 25, "C:\\Sims\\Host\\panelsim.exe", 12345},
    {"one short: cut, still ended", 25, 25, "C:\\Sims\\Host\\panelsim.ex", ERROR_INSUFFICIENT_BUFFER},
    {"one character", 2, 2, "C", ERROR_INSUFFICIENT_BUFFER},
    {"no room", 0, 0, "untouched", ERROR_INSUFFICIENT_BUFFER},
};

class ModuleFileName : public Windows, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ModuleFileName, IsTheExecutablePathCutAsWindowsDoes)
{
    const NameCase& row = GetParam();
    char name[MAX_PATH + 1];
    std::strcpy(name, "untouched");
    process().last_error = 12345;
    EXPECT_EQ(GetModuleFileNameA(nullptr, name, row.size), row.result);
    EXPECT_STREQ(name, row.text);
    EXPECT_EQ(GetLastError(), row.error);
}

INSTANTIATE_TEST_SUITE_P(Win32, ModuleFileName, ::testing::ValuesIn(name_cases));

TEST_F(Windows, ModuleFileNameOfAModuleOrSwitchedOffFails)
{
    char name[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(0x1234), name, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    process().fail("GetModuleFileNameA");
    EXPECT_EQ(GetModuleFileNameA(nullptr, name, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace
