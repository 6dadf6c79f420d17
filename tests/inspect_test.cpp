// The inspector reads the built Windows modules without loading them: what it
// finds must be what the host finds in the loaded module, and any other
// file is refused with a one-line reason.

#include "frame/resources.h"
#include "host/core/inspect.h"
#include "host/emulated/pe_image.h"
#include "tests/emulated/module_files.h"
#include "tests/files.h"
#include "tests/instrument_checks.h"
#include "win32/caller.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <sstream>

namespace {

using frame::ElementKind;

// Takes the text by value and returns the changed copy, so callers can pass a temporary; each byte
// is passed to std::tolower as unsigned char, because a negative char value is undefined for
// tolower.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// One built module, used as the parameter of the WindowsFileInspected suite; an empty
// several_languages means the report must have no "in languages" line at all.
struct ModuleRow {
    const char* name;
    std::set<std::string> allowed_imports;  // lower case
    std::string several_languages;  // the report's lines of resources held in more than one language
};

// Each row names a module, the lower-case DLL names it may import and the exact report lines
// expected for resources held in several languages; Brimsett may also import dsound.dll and
// winmm.dll, Tolvane only the three common ones.
const ModuleRow module_rows[] = {
    {"Brimsett", {"kernel32.dll", "user32.dll", "msvcrt.dll", "dsound.dll", "winmm.dll"},
     "  bitmap 1130 in languages 0x0409, 0x040C\n"},
    {"Tolvane", {"kernel32.dll", "user32.dll", "msvcrt.dll"}, ""},
};

// Everything but where the records lie: a callback compares as present or not.
void expect_same_element(const host::Element& file, const host::Element& loaded)
{
    EXPECT_EQ(file.kind, loaded.kind);
    EXPECT_EQ(file.bitmap_id, loaded.bitmap_id);
    EXPECT_EQ(file.position.x, loaded.position.x);
    EXPECT_EQ(file.position.y, loaded.position.y);
    EXPECT_EQ(file.pivot.x, loaded.pivot.x);
    EXPECT_EQ(file.pivot.y, loaded.pivot.y);
    // Only the count of following elements is compared here; the followers are not compared.
    EXPECT_EQ(file.following.size(), loaded.following.size());
    EXPECT_EQ(file.image_flags, loaded.image_flags);
    EXPECT_EQ(file.instrument_flags, loaded.instrument_flags);
    // A fatal assertion returns from this helper only, so the loop below never indexes past the
    // loaded element's failures; later checks for the same gauge still run.
    ASSERT_EQ(file.failures.size(), loaded.failures.size());
    for (std::size_t i = 0; i < file.failures.size(); ++i) {
        EXPECT_EQ(file.failures[i].key, loaded.failures[i].key);
        EXPECT_EQ(file.failures[i].action, loaded.failures[i].action);
    }
    ASSERT_EQ(file.sources.size(), loaded.sources.size());
    for (std::size_t i = 0; i < file.sources.size(); ++i) EXPECT_EQ(file.sources[i].token, loaded.sources[i].token);
    ASSERT_EQ(file.callbacks.size(), loaded.callbacks.size());
    for (std::size_t i = 0; i < file.callbacks.size(); ++i) {
        EXPECT_EQ(file.callbacks[i] != 0, loaded.callbacks[i] != 0);
    }
    // The file element's variant picks the branch and the loaded element is read as the same
    // alternative, so a kind mismatch is reported by the kind check above; kinds with none of
    // these alternatives compare only the common fields.
    if (const auto* needle = std::get_if<host::NeedleFields>(&file.fields)) {
        const auto& table = loaded.as<host::NeedleFields>().table;
        ASSERT_EQ(needle->table.size(), table.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(needle->table[i].point.x, table[i].point.x);
            EXPECT_EQ(needle->table[i].point.y, table[i].point.y);
            EXPECT_EQ(needle->table[i].value, table[i].value);
        }
    } else if (const auto* string = std::get_if<host::StringFields>(&file.fields)) {
        const auto& other = loaded.as<host::StringFields>();
        EXPECT_EQ(string->box.width, other.box.width);
        EXPECT_EQ(string->box.height, other.box.height);
        EXPECT_EQ(string->text_colour, other.text_colour);
        EXPECT_EQ(string->background_colour, other.background_colour);
        EXPECT_EQ(string->highlight_colour, other.highlight_colour);
        EXPECT_EQ(string->font_face, other.font_face);
        EXPECT_EQ(string->font_weight, other.font_weight);
        EXPECT_EQ(string->character_set, other.character_set);
        EXPECT_EQ(string->format_flags, other.format_flags);
        EXPECT_EQ(string->character_count, other.character_count);
    } else if (const auto* slider = std::get_if<host::SliderFields>(&file.fields)) {
        EXPECT_EQ(slider->x_scale, loaded.as<host::SliderFields>().x_scale);
        EXPECT_EQ(slider->y_scale, loaded.as<host::SliderFields>().y_scale);
    } else if (const auto* icon = std::get_if<host::IconFields>(&file.fields)) {
        EXPECT_EQ(icon->scale, loaded.as<host::IconFields>().scale);
        EXPECT_EQ(icon->image_count, loaded.as<host::IconFields>().image_count);
    } else if (const auto* moving = std::get_if<host::MovingImageFields>(&file.fields)) {
        const auto& other = loaded.as<host::MovingImageFields>();
        EXPECT_EQ(moving->x_minimum, other.x_minimum);
        EXPECT_EQ(moving->x_maximum, other.x_maximum);
        EXPECT_EQ(moving->y_minimum, other.y_minimum);
        EXPECT_EQ(moving->y_maximum, other.y_maximum);
    } else if (const auto* sprite = std::get_if<host::SpriteFields>(&file.fields)) {
        const auto& other = loaded.as<host::SpriteFields>();
        EXPECT_EQ(sprite->x_scale, other.x_scale);
        EXPECT_EQ(sprite->y_scale, other.y_scale);
        EXPECT_EQ(sprite->rotation_scale, other.rotation_scale);
        EXPECT_EQ(sprite->texture_scale_x, other.texture_scale_x);
        EXPECT_EQ(sprite->texture_scale_y, other.texture_scale_y);
    }
}

void expect_same_gauge(const host::GaugeDescription& file, const host::GaugeDescription& loaded)
{
    // Every failure below, including those from expect_same_element and the area helper, is
    // labelled with the gauge's name.
    SCOPED_TRACE(loaded.name);
    EXPECT_EQ(file.name, loaded.name);
    EXPECT_EQ(file.version, loaded.version);
    EXPECT_EQ(file.default_width_mm, loaded.default_width_mm);
    EXPECT_EQ(file.default_height, loaded.default_height);
    EXPECT_EQ(file.service != 0, loaded.service != 0);
    EXPECT_EQ(file.user_word, loaded.user_word);
    EXPECT_EQ(file.host_area, loaded.host_area);
    for (std::size_t i = 0; i < file.lifecycle.size(); ++i) EXPECT_EQ(file.lifecycle[i] != 0, loaded.lifecycle[i] != 0);
    // Counts must agree before the loop, so index e is valid in both lists; element depth is
    // compared here because it lies outside host::Element.
    ASSERT_EQ(file.elements.size(), loaded.elements.size());
    for (std::size_t e = 0; e < file.elements.size(); ++e) {
        // Elements are numbered from 1 in failure messages.
        SCOPED_TRACE("element " + std::to_string(e + 1));
        EXPECT_EQ(file.elements[e].depth, loaded.elements[e].depth);
        expect_same_element(file.elements[e].element, loaded.elements[e].element);
    }
    ASSERT_EQ(file.mouse_areas.size(), loaded.mouse_areas.size());
    for (std::size_t a = 0; a < file.mouse_areas.size(); ++a) {
        instrument_checks::expect_same_area(file.mouse_areas[a], loaded.mouse_areas[a]);
    }
}

// The inspector's reading of the Windows file against the host's reading of
// the module built for this machine: the two layouts of one set of records.
class WindowsFileInspected : public HostTest, public ::testing::WithParamInterface<ModuleRow> {};

TEST_P(WindowsFileInspected, HoldsWhatTheNativeModuleHoldsAndImportsOnlySystemLibraries)
{
    const ModuleRow& row = GetParam();
    // The Windows file is read as bytes and never loaded; the comparison below is with the native
    // build loaded by the host.
    const host::InspectedModule inspected = host::inspect_module_file(windows_module(row.name));

    std::set<std::string> imports;
    // Import names are lowered before comparison with the lower-case allowed set; the set also
    // drops repeated names.
    for (const std::string& dll : inspected.imports) imports.insert(lower(dll));
    EXPECT_TRUE(imports.contains("kernel32.dll"));
    // Every import must be in the row's allowed set, and the message names the one that is not.
    for (const std::string& dll : imports) EXPECT_TRUE(row.allowed_imports.contains(dll)) << "imports " << dll;

    const host::Module& loaded = host.load(module_path(row.name, Backend::native));
    EXPECT_EQ(inspected.linkage.module_id, loaded.linkage().module_id);
    EXPECT_EQ(inspected.linkage.module_version, loaded.linkage().module_version);
    // Gauges are matched by position, so both readings must list them in the same order.
    ASSERT_EQ(inspected.gauges.size(), loaded.gauges().size());
    for (std::size_t g = 0; g < inspected.gauges.size(); ++g) expect_same_gauge(inspected.gauges[g], loaded.gauges()[g]);
}

TEST_P(WindowsFileInspected, FindsEveryDescriptorRecordInAWritableSection)
{
    const host::InspectedModule inspected = host::inspect_module_file(windows_module(GetParam().name));
    // The text after << is built only when the check fails, so front() is reached only when the
    // list is not empty.
    EXPECT_TRUE(inspected.read_only_records.empty()) << inspected.read_only_records.front();
    // record_sections is indexed by descriptor record kind, as the last line shows, and each entry
    // maps a section name to how many records of that kind lie in it.
    for (const auto& sections : inspected.record_sections) {
        for (const auto& [section, count] : sections) {
            EXPECT_TRUE(section == ".data" || section == ".bss") << section;
        }
    }
    // at() throws when no gauge header lies in .data, which fails the test; for Tolvane, with its
    // two gauges, the .data count of gauge headers must be 2.
    EXPECT_EQ(inspected.record_sections[host::DescriptorRecord::gauge_header].at(".data"), inspected.gauges.size());
}

TEST(WindowsFileWithAConstTable, IsNotSoundAndSaysWhichRecordInOneLine)
{
    const host::InspectedModule inspected = host::inspect_module_file(windows_module("ReadonlyTable"));
    // The const table must give exactly one complaint, naming the gauge and the table's address.
    ASSERT_EQ(inspected.read_only_records.size(), 1u);
    const std::string& problem = inspected.read_only_records.front();
    EXPECT_NE(problem.find("gauge Readonly_Table: its nonlinearity table at 0x"), std::string::npos) << problem;
    // The Windows section is .rdata; the Linux build of the same module names .rodata.
    EXPECT_NE(problem.find("the read-only section .rdata"), std::string::npos) << problem;
    // The report sums each record kind by section, the count in parentheses.
    EXPECT_NE(host::describe(inspected).find("nonlinearity tables: .rdata (1)"), std::string::npos);
}

TEST_P(WindowsFileInspected, ReportNamesEveryGaugeAndImport)
{
    const host::InspectedModule inspected = host::inspect_module_file(windows_module(GetParam().name));
    const std::string report = host::describe(inspected);
    for (const host::GaugeDescription& gauge : inspected.gauges) {
        // Each gauge opens a line of the form "gauge NAME: version".
        EXPECT_NE(report.find("gauge " + gauge.name + ": version"), std::string::npos) << gauge.name;
    }
    // Imports are searched as the file spells them, not lowered.
    for (const std::string& dll : inspected.imports) EXPECT_NE(report.find(dll), std::string::npos) << dll;
}

// The module built for this machine reads the same way, its records in its
// own sections.
TEST_P(WindowsFileInspected, LinuxFileHoldsTheSameGaugesInWritableSections)
{
    const host::InspectedModule windows = host::inspect_module_file(windows_module(GetParam().name));
    // The module found beside the test program is the build for this machine, read by the same
    // inspector.
    const host::InspectedModule built_here = host::inspect_module_file(host::module_beside_program(GetParam().name));
    EXPECT_TRUE(built_here.linux_module);
    EXPECT_TRUE(built_here.read_only_records.empty()) << built_here.read_only_records.front();
    ASSERT_EQ(built_here.gauges.size(), windows.gauges.size());
    // Gauge names must match the Windows reading in the same order.
    for (std::size_t g = 0; g < built_here.gauges.size(); ++g) EXPECT_EQ(built_here.gauges[g].name, windows.gauges[g].name);
    EXPECT_NE(host::describe(built_here).find("gauge module built for this machine"), std::string::npos);
}

// Every resource is US English; the report names those held in more
// languages, which only the hour meter's face is (French as well).
TEST_P(WindowsFileInspected, ReportNamesTheLanguagesOfResourcesHeldInSeveral)
{
    const host::InspectedModule inspected = host::inspect_module_file(windows_module(GetParam().name));
    // Without this check an empty resource list would pass the loop vacuously.
    ASSERT_FALSE(inspected.resources.empty());
    for (const host::InspectedResource& r : inspected.resources) {
        // The first language listed for each resource must be US English; for Brimsett's bitmap
        // 1130 the list is 0x0409, then 0x040C.
        EXPECT_EQ(r.languages.front(), frame::language_us_english) << "resource " << r.id;
    }
    std::string several;
    std::istringstream report(host::describe(inspected));
    for (std::string line; std::getline(report, line);) {
        // The newline that getline strips is put back, so the collected lines compare directly
        // with the row's text; Tolvane expects the empty string.
        if (line.find(" in languages ") != std::string::npos) several += line + "\n";
    }
    EXPECT_EQ(several, GetParam().several_languages);
}

// --- What a released file carries -------------------------------------------

// The same source gives the same bytes: no link time stamp and no folder of
// the build in the file. Windows takes it for a GUI program's DLL and finds
// the checksum it computes.
TEST_P(WindowsFileInspected, IsAGuiDllWithoutTimeStampOrBuildFolder)
{
    const std::string path = windows_module(GetParam().name);
    const host::InspectedModule inspected = host::inspect_module_file(path);
    // Subsystem 2 is the one the report calls the Windows GUI subsystem.
    EXPECT_EQ(inspected.subsystem, 2);
    // A zero link time stamp lets the same source give the same bytes.
    EXPECT_EQ(inspected.time_stamp, 0u);
    EXPECT_NE(inspected.checksum, 0u);
    // The stored checksum must be set and must equal the one the inspector computes over the file.
    EXPECT_EQ(inspected.checksum, inspected.computed_checksum);
    EXPECT_NE(host::describe(inspected).find("\nheader: Windows GUI subsystem, no link time stamp, checksum 0x"),
              std::string::npos);

    const std::vector<unsigned char> bytes = file_bytes(path);
    // The raw bytes are viewed as text only to search them for path strings.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The build folder is two levels above the module file: for a module at B/x/M.gau the folder
    // searched for is B.
    const std::string build_folder = std::filesystem::absolute(path).parent_path().parent_path().string();
    for (const std::string& folder : {std::string(GAUGE_SOURCE_DIR), build_folder}) {
        EXPECT_EQ(text.find(folder), std::string::npos) << folder;
    }
}

// Windows' file properties show the project's version, the module's names
// and LICENSE's maker, in US English.
TEST_P(WindowsFileInspected, VersionResourceNamesTheModuleItsMakerAndTheVersion)
{
    const std::string name = GetParam().name;
    const host::InspectedModule inspected = host::inspect_module_file(windows_module(name));
    ASSERT_TRUE(inspected.version.has_value()) << inspected.version_problem;
    const host::VersionResource& version = *inspected.version;
    // GAUGE_VERSION is a string literal, so ".0" is joined at compile time; a project version
    // written 1.2.3 must read back as 1.2.3.0.
    EXPECT_EQ(host::version_text(version.file_version), GAUGE_VERSION ".0");
    EXPECT_EQ(version.product_version, version.file_version);
    EXPECT_EQ(version.file_type, 2u);  // a DLL
    // There must be exactly one translation: language 0x0409 with code page 1200.
    EXPECT_EQ(version.translations, (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{0x0409, 1200}}));

    std::istringstream license(file_text(std::filesystem::path(GAUGE_SOURCE_DIR) / "LICENSE"));
    std::string copyright;  // "Copyright (c) YEAR MAKER"
    while (std::getline(license, copyright) && !copyright.starts_with("Copyright ")) {}
    // Copying into a map makes the comparison independent of the order in the resource.
    std::map<std::string, std::string> strings(version.strings.begin(), version.strings.end());
    EXPECT_NE(strings["FileDescription"].find(name), std::string::npos);
    // FileDescription only has to contain the module's name, so it is taken out before the exact
    // comparison.
    strings.erase("FileDescription");
    const std::map<std::string, std::string> expected = {
        {"CompanyName", copyright.substr(copyright.find_first_of("0123456789") + 5)},
        {"FileVersion", GAUGE_VERSION},
        {"InternalName", name},
        {"LegalCopyright", copyright},
        {"OriginalFilename", name + ".gau"},
        {"ProductName", "Brimsett and Tolvane gauges"},
        {"ProductVersion", GAUGE_VERSION},
    };
    // Map equality also fails on any extra or missing string.
    EXPECT_EQ(strings, expected);
    // The report prints each version string on its own line, indented two spaces.
    EXPECT_NE(host::describe(inspected).find("\n  OriginalFilename: " + name + ".gau\n"), std::string::npos);
}

// Each test above runs once for each module row.
INSTANTIATE_TEST_SUITE_P(Modules, WindowsFileInspected, ::testing::ValuesIn(module_rows), RowName{});

TEST(LinuxFileWithAConstTable, IsNotSoundAndSaysWhichRecordInOneLine)
{
    const host::InspectedModule inspected = host::inspect_module_file(host::module_beside_program("ReadonlyTable"));
    ASSERT_EQ(inspected.read_only_records.size(), 1u);
    const std::string& problem = inspected.read_only_records.front();
    EXPECT_NE(problem.find("gauge Readonly_Table: its nonlinearity table at 0x"), std::string::npos) << problem;
    // The same const table in the Linux build is found in .rodata.
    EXPECT_NE(problem.find("the read-only section .rodata"), std::string::npos) << problem;
}

// --- Files that are not gauge modules ---------------------------------------

struct BadFileRow {
    const char* name;
    // Turns a good module's bytes into the bad file in place.
    void (*spoil)(std::vector<unsigned char>& file);
    const char* reason;  // part of the refusal
};

// The four bytes at 0x3C give the PE signature's offset in the file.
constexpr std::size_t pe_offset_field = 0x3C;  // from the file's start
// Fields of the COFF file header and the optional header, from the PE signature.
constexpr std::size_t machine_field = 4;
constexpr std::size_t section_count_field = 6;
constexpr std::size_t characteristics_field = 22;
constexpr std::size_t optional_magic_field = 24;
// The DLL bit of the characteristics field.
constexpr std::uint16_t dll_flag = 0x2000;

// Each row copies Brimsett's file, spoils it and expects the refusal to contain its reason;
// pe_offset_huge sets high bits of the PE offset so it points far past the end, and mz_only keeps
// 64 bytes, which leaves the PE header's offset outside.
const BadFileRow bad_files[] = {
    {"empty", [](auto& file) { file.clear(); }, "no MZ signature"},
    {"elf", [](auto& file) { file.assign({0x7F, 'E', 'L', 'F', 1, 1, 1, 0}); file.resize(4096); }, "no MZ signature"},
    {"mz_only", [](auto& file) { file.resize(64); }, "PE header lies outside"},
    {"headers_only", [](auto& file) { file.resize(1024); }, "cut short"},
    {"half", [](auto& file) { file.resize(file.size() / 2); }, "cut short"},
    {"x64_machine", [](auto& file) { put_u16(file, pe_header(file) + machine_field, 0x8664); }, "not i386"},
    {"not_a_dll",
     [](auto& file) {
         const std::size_t at = pe_header(file) + characteristics_field;
         // Only the DLL bit is cleared; the other characteristics stay.
         put_u16(file, at, get_u16(file, at) & ~dll_flag);
     },
     "not a DLL"},
    {"pe32_plus", [](auto& file) { put_u16(file, pe_header(file) + optional_magic_field, 0x20B); }, "not PE32"},
    {"pe_offset_huge", [](auto& file) { put_u32(file, pe_offset_field, pe_header(file) | 0x7F000000); },
     "PE header lies outside"},
    {"no_sections", [](auto& file) { put_u16(file, pe_header(file) + section_count_field, 0); }, "0 sections"},
    {"no_linkage",
     [](auto& file) {
         // sizeof name counts the terminating NUL, so only the whole NUL-ended name is matched,
         // not a longer name that starts with Linkage.
         const char name[] = "Linkage";
         for (auto at = file.begin();
              (at = std::search(at, file.end(), name, name + sizeof name)) != file.end();) {
             // Byte 6 is the final 'e'; once it is changed, the next search from the same place no
             // longer matches there, so the loop moves on until no match is left.
             at[6] = 'X';
         }
     },
     "exports no Linkage"},
};

class WindowsFileInspectRefuses : public ::testing::TestWithParam<BadFileRow> {};

TEST_P(WindowsFileInspectRefuses, WithAOneLineReason)
{
    // Each row spoils a fresh copy of the good file.
    std::vector<unsigned char> file = file_bytes(windows_module("Brimsett"));
    GetParam().spoil(file);
    try {
        host::inspect_module(file);
        FAIL() << "accepted";
    } catch (const host::InspectError& error) {
        const std::string reason = error.what();
        EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
        // The refusal must fit on one line.
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    }
}

INSTANTIATE_TEST_SUITE_P(BadFiles, WindowsFileInspectRefuses, ::testing::ValuesIn(bad_files), RowName{});

// --- Version resources that cannot be read ----------------------------------

std::vector<unsigned char> version_resource_of(const std::string& module)
{
    const host::emulated::PeImage image(file_bytes(windows_module(module)));
    // Looks up the version resource with id 1.
    const auto found = image.resource(win32::resource_type_version, 1);
    // A module without that resource gives an empty vector, which the suite's size check then
    // rejects.
    if (!found) return {};
    const auto bytes = image.bytes().subspan(found->start, found->size);
    return {bytes.begin(), bytes.end()};
}

// A block with no value: its length, its key, then its children.
std::vector<unsigned char> version_block(std::u16string_view key, const std::vector<unsigned char>& children)
{
    // The 6-byte header stays zero except the length written last, so the value length is 0.
    std::vector<unsigned char> block(6);
    // The key is written as little-endian UTF-16 with its terminating NUL.
    for (const char16_t c : std::u16string(key) + u'\0') block.insert(block.end(), {std::uint8_t(c), std::uint8_t(c >> 8)});
    // Pads to a multiple of 4: a key "a" gives 6 + 4 = 10 bytes, padded to 12; VS_VERSION_INFO
    // gives 6 + 32 = 38, padded to 40, where fixed information would start.
    block.resize((block.size() + 3) & ~std::size_t{3});
    block.insert(block.end(), children.begin(), children.end());
    // The length covers the header, the key, the padding and all the children.
    put_u16(block, 0, static_cast<std::uint16_t>(block.size()));
    return block;
}

struct BadVersionRow {
    const char* name;
    void (*spoil)(std::vector<unsigned char>& resource);
    const char* reason;  // part of the refusal
};

// The root block's fields: its length, its value's length, its key from
// byte 6, its fixed information (a signature first) from byte 40 and its
// first child from byte 92.
const BadVersionRow bad_versions[] = {
    {"empty", [](auto& resource) { resource.clear(); }, "a block is cut short"},
    {"cut_short", [](auto& resource) { resource.resize(100); }, "a block's length runs past its parent"},
    {"shorter_than_its_header", [](auto& resource) { put_u16(resource, 0, 4); }, "shorter than its header"},
    {"key_without_end", [](auto& resource) { put_u16(resource, 0, 20); }, "a key has no end"},
    {"value_past_its_block", [](auto& resource) { put_u16(resource, 2, 0xFFF0); }, "a value runs past its block"},
    {"child_past_its_parent", [](auto& resource) { put_u16(resource, 92, 0xFFF0); }, "runs past its parent"},
    {"other_root", [](auto& resource) { put_u16(resource, 6, 'W'); }, "the root block is not VS_VERSION_INFO"},
    {"no_fixed_information", [](auto& resource) { put_u32(resource, 40, 0); }, "no fixed file information"},
    {"nested_too_deep",
     [](auto& resource) {
         // The root and four nested blocks, five levels deep; the root here also has no value, yet
         // the refusal must be about depth.
         resource = version_block(u"VS_VERSION_INFO", version_block(u"a", version_block(u"b", version_block(u"c", version_block(u"d", {})))));
     },
     "blocks nested too deep"},
};

class VersionResourceRefused : public ::testing::TestWithParam<BadVersionRow> {};

TEST_P(VersionResourceRefused, WithAOneLineReason)
{
    std::vector<unsigned char> resource = version_resource_of("Tolvane");
    // The rows cut the resource to 100 bytes and write at byte 92, so a shorter resource would not
    // test them.
    ASSERT_GT(resource.size(), 100u);
    GetParam().spoil(resource);
    try {
        host::read_version_resource(resource);
        FAIL() << "accepted";
    } catch (const host::InspectError& error) {
        const std::string reason = error.what();
        // Every refusal of the version reader starts with this prefix.
        EXPECT_TRUE(reason.starts_with("version resource: ")) << reason;
        EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    }
}

INSTANTIATE_TEST_SUITE_P(BadVersions, VersionResourceRefused, ::testing::ValuesIn(bad_versions), RowName{});

// Windows loads such a module all the same: the report says why it shows no version.
TEST(WindowsFileWithABadVersionResource, IsInspectedAndTheReportSaysWhy)
{
    std::vector<unsigned char> file = file_bytes(windows_module("Tolvane"));
    const std::u16string_view key = u"VS_VERSION_INFO";
    // The key's UTF-16 units are searched for as raw bytes, without the NUL, which matches the
    // little-endian form in the file; changing the first byte makes the root key start with 'W'.
    const auto at = std::search(file.begin(), file.end(), reinterpret_cast<const unsigned char*>(key.data()),
                                reinterpret_cast<const unsigned char*>(key.data() + key.size()));
    ASSERT_NE(at, file.end());
    *at = 'W';
    // A bad version resource does not refuse the module: the version is dropped and the problem is
    // reported.
    const host::InspectedModule inspected = host::inspect_module(file);
    EXPECT_FALSE(inspected.version.has_value());
    EXPECT_NE(host::describe(inspected).find("\nversion resource: the root block is not VS_VERSION_INFO\n"),
              std::string::npos);
    // Tolvane's two gauges are still read.
    EXPECT_EQ(inspected.gauges.size(), 2u);
}

// Every cut of the module either reads in full (the cut lies in data the
// inspector does not need) or is refused; nothing reads past the bytes.
TEST(WindowsFileCut, IsReadOrRefusedAtEveryLength)
{
    const std::vector<unsigned char> whole = file_bytes(windows_module("Brimsett"));
    // About 512 cut lengths, at least a step of 1: a 100000-byte file steps by 195; the whole
    // length itself is never tried.
    const std::size_t step = std::max<std::size_t>(1, whole.size() / 512);
    std::size_t refused = 0;
    for (std::size_t length = 0; length < whole.size(); length += step) {
        const std::vector<unsigned char> cut(whole.begin(), whole.begin() + length);
        try {
            // An accepted cut is fine; an exception of any other type escapes and fails the test.
            host::inspect_module(cut);
        } catch (const host::InspectError&) {
            ++refused;
        }
    }
    // Length 0 alone is refused, as the empty row of the bad files shows.
    EXPECT_GT(refused, 0u);
}

}  // namespace
