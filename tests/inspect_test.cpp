// The inspector reads the built Windows modules without loading them: what it
// finds must be what the host finds in the loaded module, and any other
// file is refused with a one-line reason.

#include "host/inspect.h"
#include "tests/host_test.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

using frame::ElementKind;

// The Windows modules: beside this program in the Windows test run,
// in the cross build's output folder otherwise.
std::string windows_module(const std::string& name)
{
#if defined(_WIN32)
    return host::module_beside_program(name);
#else
    return std::string(GAUGE_WINDOWS_MODULE_DIR) + "/" + name + ".gau";
#endif
}

std::vector<unsigned char> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

struct ModuleRow {
    const char* name;
    std::set<std::string> allowed_imports;  // lower case
};

const ModuleRow module_rows[] = {
    {"Brimsett", {"kernel32.dll", "user32.dll", "msvcrt.dll", "dsound.dll", "winmm.dll"}},
    {"Tolvane", {"kernel32.dll", "user32.dll", "msvcrt.dll"}},
};

class InspectBuilt : public HostTest, public ::testing::WithParamInterface<ModuleRow> {};

// Walks the loaded module's descriptors beside the inspector's reading of the
// file, record by record.
TEST_P(InspectBuilt, FindsWhatTheHostFindsAndImportsOnlySystemLibraries)
{
    const ModuleRow& row = GetParam();
    const std::string path = windows_module(row.name);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not built (the cross build makes it)";
    const host::InspectedModule inspected = host::inspect_module_file(path);

    std::set<std::string> imports;
    for (const std::string& dll : inspected.imports) imports.insert(lower(dll));
    EXPECT_TRUE(imports.contains("kernel32.dll"));
    for (const std::string& dll : imports) EXPECT_TRUE(row.allowed_imports.contains(dll)) << "imports " << dll;

    const host::Module& loaded = load(row.name);
    EXPECT_EQ(inspected.module_version, loaded.linkage().module_version);
    ASSERT_EQ(inspected.gauges.size(), loaded.gauges().size());
    for (std::size_t g = 0; g < inspected.gauges.size(); ++g) {
        const host::InspectedGauge& gauge = inspected.gauges[g];
        const frame::GaugeHeader& header = *loaded.gauges()[g];
        SCOPED_TRACE(gauge.name);
        // Copies: packed records may hold their addresses off natural alignment.
        const char* name = header.name;
        const frame::GaugeServiceCallback service = header.service;
        EXPECT_EQ(gauge.name, name);
        EXPECT_EQ(gauge.version, header.version);
        EXPECT_EQ(gauge.default_width_mm, header.default_width_mm);
        EXPECT_EQ(gauge.service, service != nullptr);

        const std::vector<frame::ElementHeader*> elements = host::elements_in_drawing_order(header);
        ASSERT_EQ(gauge.elements.size(), elements.size());
        for (std::size_t e = 0; e < elements.size(); ++e) {
            const host::InspectedElement& element = gauge.elements[e];
            const frame::ElementHeader& expected = *elements[e];
            EXPECT_EQ(element.kind, expected.kind);
            EXPECT_EQ(element.bitmap_id, expected.bitmap_id);
            EXPECT_EQ(element.position.x, expected.position.x);
            EXPECT_EQ(element.position.y, expected.position.y);
            EXPECT_EQ(element.image_flags, expected.image_flags);
            if (expected.kind == ElementKind::needle) {
                const auto& needle = reinterpret_cast<const frame::Needle&>(expected);
                ASSERT_EQ(element.sources.size(), 1u);
                EXPECT_EQ(element.sources[0].token, needle.source.token);
                const frame::ValueCallback callback = needle.callback;
                const frame::NonlinearityEntry* table = needle.table;
                EXPECT_EQ(element.sources[0].callback, callback != nullptr);
                ASSERT_EQ(element.table.size(), table ? needle.table_entries : 0u);
                for (std::size_t i = 0; i < element.table.size(); ++i) {
                    const double found = element.table[i].value, value = table[i].value;
                    EXPECT_EQ(found, value);
                    EXPECT_EQ(element.table[i].point.x, table[i].point.x);
                    EXPECT_EQ(element.table[i].point.y, table[i].point.y);
                }
            }
            std::size_t bindings = 0;
            const frame::FailureBinding* first_binding = expected.failures;
            for (const frame::FailureBinding* f = first_binding; f && f->key != 0; ++f, ++bindings) {
                ASSERT_LT(bindings, element.failures.size());
                EXPECT_EQ(element.failures[bindings].key, f->key);
                EXPECT_EQ(element.failures[bindings].action, f->action);
            }
            EXPECT_EQ(element.failures.size(), bindings);
        }

        ASSERT_FALSE(gauge.mouse_areas.empty());
        const frame::MouseArea* areas = header.mouse_areas;
        for (std::size_t a = 0; a < gauge.mouse_areas.size(); ++a) {
            const host::InspectedArea& area = gauge.mouse_areas[a];
            const frame::MouseArea& expected = areas[a];
            const frame::MouseFunction function = expected.function;
            EXPECT_EQ(area.kind, expected.kind);
            EXPECT_EQ(area.box.x, expected.box.x);
            EXPECT_EQ(area.box.width, expected.box.width);
            EXPECT_EQ(area.cursor, expected.cursor);
            EXPECT_EQ(area.tooltip_id, expected.tooltip_id);
            EXPECT_EQ(area.click_mask, expected.click_mask);
            EXPECT_EQ(area.key_event, expected.key_event);
            EXPECT_EQ(area.function, function != nullptr);
        }
        EXPECT_EQ(gauge.mouse_areas.back().kind, frame::AreaKind::end_of_list);
    }
}

TEST_P(InspectBuilt, ReportNamesEveryGaugeAndImport)
{
    const std::string path = windows_module(GetParam().name);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not built (the cross build makes it)";
    const host::InspectedModule inspected = host::inspect_module_file(path);
    const std::string report = host::describe(inspected);
    for (const host::InspectedGauge& gauge : inspected.gauges) {
        EXPECT_NE(report.find("gauge " + gauge.name + ": version"), std::string::npos) << gauge.name;
    }
    for (const std::string& dll : inspected.imports) EXPECT_NE(report.find(dll), std::string::npos) << dll;
}

INSTANTIATE_TEST_SUITE_P(Modules, InspectBuilt, ::testing::ValuesIn(module_rows));

// --- Files that are not gauge modules ---------------------------------------

std::uint32_t pe_offset(const std::vector<unsigned char>& file)
{
    return file[0x3C] | file[0x3D] << 8 | file[0x3E] << 16 | std::uint32_t(file[0x3F]) << 24;
}

struct BadFileRow {
    const char* name;
    void (*spoil)(std::vector<unsigned char>& file);
    const char* reason;  // part of the refusal
};

const BadFileRow bad_files[] = {
    {"empty", [](auto& file) { file.clear(); }, "no MZ header"},
    {"elf", [](auto& file) { file.assign({0x7F, 'E', 'L', 'F', 1, 1, 1, 0}); file.resize(4096); }, "no MZ header"},
    {"mz_only", [](auto& file) { file.resize(64); }, "PE header lies outside"},
    {"headers_only", [](auto& file) { file.resize(1024); }, "cut short"},
    {"half", [](auto& file) { file.resize(file.size() / 2); }, "cut short"},
    {"x64_machine", [](auto& file) { file[pe_offset(file) + 4] = 0x64; file[pe_offset(file) + 5] = 0x86; },
     "not 32-bit x86"},
    {"not_a_dll", [](auto& file) { file[pe_offset(file) + 23] &= ~0x20; }, "not a DLL"},
    {"pe32_plus", [](auto& file) { file[pe_offset(file) + 25] = 0x02; }, "not a PE32 image"},
    {"pe_offset_huge", [](auto& file) { file[0x3F] = 0x7F; }, "PE header lies outside"},
    {"no_sections", [](auto& file) { file[pe_offset(file) + 6] = 0; file[pe_offset(file) + 7] = 0; }, "0 sections"},
    {"no_linkage",
     [](auto& file) {
         const char name[] = "Linkage";
         for (auto at = file.begin();
              (at = std::search(at, file.end(), name, name + sizeof name)) != file.end();) {
             at[6] = 'X';
         }
     },
     "exports no Linkage"},
};

class InspectRefuses : public ::testing::TestWithParam<BadFileRow> {};

TEST_P(InspectRefuses, WithAOneLineReason)
{
    const std::string path = windows_module("Brimsett");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not built (the cross build makes it)";
    std::vector<unsigned char> file = file_bytes(path);
    GetParam().spoil(file);
    try {
        host::inspect_module(file);
        FAIL() << "accepted";
    } catch (const host::InspectError& error) {
        const std::string reason = error.what();
        EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    }
}

INSTANTIATE_TEST_SUITE_P(BadFiles, InspectRefuses, ::testing::ValuesIn(bad_files));

// Every cut of the module either reads in full (the cut lies in data the
// inspector does not need) or is refused; nothing reads past the bytes.
TEST(InspectCutModule, IsReadOrRefusedAtEveryLength)
{
    const std::string path = windows_module("Brimsett");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not built (the cross build makes it)";
    const std::vector<unsigned char> whole = file_bytes(path);
    const std::size_t step = std::max<std::size_t>(1, whole.size() / 512);
    std::size_t refused = 0;
    for (std::size_t length = 0; length < whole.size(); length += step) {
        const std::vector<unsigned char> cut(whole.begin(), whole.begin() + length);
        try {
            host::inspect_module(cut);
        } catch (const host::InspectError&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0u);
}

}  // namespace
