// A module's resources found as the click loader finds its clip: by integer
// id and the type name "WAVE", in the modules built beside the tests.

#include "tests/win32/win32_test.h"

#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// A module built beside this program, opened as the host opens it.
HMODULE module_beside(const char* name)
{
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    return static_cast<HMODULE>(dlopen((folder / (std::string(name) + ".so")).c_str(), RTLD_NOW | RTLD_LOCAL));
}

class Resources : public Win32Test {
protected:
    static void SetUpTestSuite()
    {
        brimsett = module_beside("Brimsett");
        fixture = module_beside("Fixture");
    }
    static void TearDownTestSuite()
    {
        dlclose(brimsett);
        dlclose(fixture);
    }

    static HMODULE brimsett;
    static HMODULE fixture;
};

HMODULE Resources::brimsett = nullptr;
HMODULE Resources::fixture = nullptr;

TEST_F(Resources, ClickClipIsFoundLoadedAndLocked)
{
    ASSERT_NE(brimsett, nullptr);
    HRSRC found = FindResourceA(brimsett, MAKEINTRESOURCEA(10), "WAVE");
    ASSERT_NE(found, nullptr);
    HGLOBAL loaded = LoadResource(brimsett, found);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(SizeofResource(brimsett, found), 44u + 3828u);
    EXPECT_EQ(std::string_view(bytes, 4), "RIFF");
    EXPECT_EQ(std::string_view(bytes + 8, 4), "WAVE");
    EXPECT_FALSE(FreeResource(loaded));

    EXPECT_EQ(FindResourceA(brimsett, "#10", "wave"), found);  // the same resource, the same handle
    EXPECT_EQ(details("FindResourceA"), (std::vector<std::string>{"10, \"WAVE\" -> 0x1000, 3872 bytes",
                                                                   "\"#10\", \"wave\" -> 0x1000, 3872 bytes"}));
}

struct MissingCase {
    const char* name;
    bool in_fixture;
    const char* id;  // a name, or null for id 11
    const char* type;
    DWORD error;
};

const MissingCase missing_cases[] = {
    {"missing id", false, nullptr, "WAVE", ERROR_RESOURCE_NAME_NOT_FOUND},
    {"named resource", false, "CLICK", "WAVE", ERROR_RESOURCE_NAME_NOT_FOUND},
    {"type the module lacks", true, "#10", "WAVE", ERROR_RESOURCE_TYPE_NOT_FOUND},
    {"type by a name no module has", false, "#10", "SOUND", ERROR_RESOURCE_TYPE_NOT_FOUND},
};

class MissingResources : public Resources, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingResources, AreNotFound)
{
    const MissingCase& row = GetParam();
    HMODULE module = row.in_fixture ? fixture : brimsett;
    EXPECT_EQ(FindResourceA(module, row.id ? row.id : MAKEINTRESOURCEA(11), row.type), nullptr);
    EXPECT_EQ(GetLastError(), row.error);
}

INSTANTIATE_TEST_SUITE_P(Win32, MissingResources, ::testing::ValuesIn(missing_cases));

// A resource held in several languages: neutral first, then the process's
// user interface language, US English, the user's default, any other in
// the directory's order, and the system's default last.
struct LanguageCase {
    const char* name;
    std::vector<std::uint16_t> held;  // in directory order
    std::uint16_t ui_language;
    std::optional<std::uint16_t> taken;
};

const LanguageCase language_cases[] = {
    {"neutral before all", {0x0409, 0x040C, 0x0000}, 0x040C, 0x0000},
    {"the process's own", {0x0409, 0x040C}, 0x040C, 0x040C},
    {"US English when the process's is missing", {0x040C, 0x0409}, 0x0407, 0x0409},
    {"no other French than the process's", {0x0409, 0x040C}, 0x0C0C, 0x0409},
    {"US English before the user's default", {0x0400, 0x0409}, 0x040C, 0x0409},
    {"the user's default before others", {0x040C, 0x0400}, 0x0407, 0x0400},
    {"any other in directory order", {0x0800, 0x040C, 0x0407}, 0x0409, 0x040C},
    {"the system's default last", {0x0800}, 0x0409, 0x0800},
    {"none held", {}, 0x0409, std::nullopt},
};

class ResourceLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(ResourceLanguage, IsTakenInWindowsOrder)
{
    const LanguageCase& row = GetParam();
    EXPECT_EQ(win32::resource_language(row.held, row.ui_language), row.taken);
}

INSTANTIATE_TEST_SUITE_P(Win32, ResourceLanguage, ::testing::ValuesIn(language_cases));

TEST_F(Resources, BitmapsAreFoundByIntegerType)
{
    EXPECT_NE(FindResourceA(brimsett, MAKEINTRESOURCEA(300), RT_BITMAP), nullptr);
}

TEST_F(Resources, HandlesNotFoundHereAreRefused)
{
    int elsewhere = 0;
    EXPECT_EQ(LoadResource(brimsett, reinterpret_cast<HRSRC>(0x2000)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(SizeofResource(brimsett, reinterpret_cast<HRSRC>(0x2000)), 0u);
    EXPECT_EQ(LockResource(&elsewhere), nullptr);
    EXPECT_TRUE(FreeResource(&elsewhere));
}

TEST_F(Resources, SwitchedFunctionsFail)
{
    HRSRC found = FindResourceA(brimsett, MAKEINTRESOURCEA(10), "WAVE");
    HGLOBAL loaded = LoadResource(brimsett, found);
    for (const char* function : {"FindResourceA", "LoadResource", "LockResource", "SizeofResource", "FreeResource"}) {
        process().fail(function);
    }
    EXPECT_EQ(FindResourceA(brimsett, MAKEINTRESOURCEA(10), "WAVE"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadResource(brimsett, found), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(LockResource(loaded), nullptr);
    EXPECT_EQ(SizeofResource(brimsett, found), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(FreeResource(loaded));
}

}  // namespace
