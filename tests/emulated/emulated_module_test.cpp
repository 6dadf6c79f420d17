// The real .gau files, run on the emulated 32-bit Windows runtime: what the
// host reads through the backend, the calls it makes into module code and
// the services that code calls back, and every way a module or its file can
// go wrong, each reported in one line.

#include "host/emulated/emulated_module.h"
#include "host/emulated/process.h"
#include "host/model/panel_services.h"
#include "tests/emulated/module_files.h"
#include "tests/emulated/module_records.h"
#include "tests/fixture/fixture.h"
#include "tests/row_names.h"
#include "win32/caller.h"
#include "win32/registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace {

using host::Address;
using host::ModuleBackend;
using host::ModuleFault;

class EmulatedModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(windows_module("Tolvane"))) GTEST_SKIP() << "the cross build has not run";
    }
};

// --- Loading ----------------------------------------------------------------------------

struct ModuleRow {
    const char* name;
    std::size_t gauge_count;  // 0: not checked (Brimsett's list grows as its gauges are written)
    const char* some_gauge;
};

const ModuleRow module_rows[] = {
    {"Brimsett", 0, "Airspeed_Kts"},
    {"Tolvane", 2, "gpsro"},
    {"Fixture", 1, "Fixture"},
};

class LoadedModule : public EmulatedModule, public ::testing::WithParamInterface<ModuleRow> {};

TEST_P(LoadedModule, HasItsLinkageAndImportTableAtItsPreferredBase)
{
    const ModuleRow& row = GetParam();
    const auto module = host::load_emulated_module(windows_module(row.name));
    EXPECT_EQ(module->handle(), preferred_base(file_bytes(windows_module(row.name))));
    const Address linkage = module->export_address("Linkage");
    ASSERT_NE(linkage, 0u);
    EXPECT_EQ(module->read_u32(linkage + layout.linkage.module_id), 0x13u);
    std::vector<std::string> names;
    for (const Address gauge : gauges(*module)) names.push_back(gauge_name(*module, gauge));
    if (row.gauge_count != 0) {
        EXPECT_EQ(names.size(), row.gauge_count);
    }
    EXPECT_NE(std::find(names.begin(), names.end(), row.some_gauge), names.end());

    const Address import_table = module->export_address("ImportTable");
    EXPECT_EQ(module->read_u32(import_table + layout.import_entry.id), 0x0Fu);
    EXPECT_EQ(module->read_address(import_table + layout.import_entry.address), 0u);
    EXPECT_EQ(module->export_address("NoSuchExport"), 0u);
}

// Imports that the shared Windows functions provide (win32/): bound when
// that list has them, and the only ones allowed to be missing here.
const std::set<std::string> shared_imports = {
    "KERNEL32.dll!FindResourceA",
    "KERNEL32.dll!LoadResource",
    "KERNEL32.dll!LockResource",
    "KERNEL32.dll!SizeofResource",
};

TEST_P(LoadedModule, EveryImportHasAnImplementation)
{
    const host::emulated::PeImage image(file_bytes(windows_module(GetParam().name)));
    host::emulated::Process process;
    for (const host::emulated::ImportedFunction& import : image.imports()) {
        const std::string name = import.dll + "!" + import.name;
        EXPECT_TRUE(process.imports().find(import.dll, import.name) || shared_imports.contains(name)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(RealModules, LoadedModule, ::testing::ValuesIn(module_rows));

// Our Windows functions are those that the modules import: none is kept
// that no module calls.
TEST_F(EmulatedModule, EachOfOurWindowsFunctionsIsImportedByAModule)
{
    std::set<std::string> imported;
    for (const char* module : {"Brimsett", "Tolvane"}) {
        const host::emulated::PeImage image(file_bytes(windows_module(module)));
        for (const host::emulated::ImportedFunction& import : image.imports()) imported.insert(import.name);
    }
    for (const win32::Function& function : win32::shared_functions()) {
        EXPECT_TRUE(imported.contains(function.name)) << function.dll << "!" << function.name;
    }
}

// --- Calls into module code and the services it calls ----------------------------------

TEST_F(EmulatedModule, MouseFunctionReportsTheClickThroughKeyEvents)
{
    Served fixture("Fixture");
    const Address gauge = gauges(*fixture.module)[0];
    const Address click = fixture.module->allocate(layout.click.size);
    fixture.module->write_u32(click + layout.click.x, 3);
    fixture.module->write_u32(click + layout.click.y, 4);
    fixture.module->write_address(click + layout.click.gauge, gauge);

    const Address report_click = mouse_function_at(*fixture.module, gauge, 70);
    EXPECT_EQ(fixture.module->call_mouse_function(report_click, click, frame::mouse_left_click), fixture::click_result);
    const std::vector<host::KeyEvent> expected = {
        {fixture::event_click_x, 3},
        {fixture::event_click_y, 4},
        {fixture::event_click_gauge, 1},
        {fixture::event_click_flags, frame::mouse_left_click},
    };
    EXPECT_EQ(fixture.services.key_events(), expected);
}

TEST_F(EmulatedModule, UnofferedServiceSlotIsRecordedAndTheCallReturns)
{
    Served fixture("Fixture");
    const Address gauge = gauges(*fixture.module)[0];
    const Address call_unoffered_slot = mouse_function_at(*fixture.module, gauge, 100);
    EXPECT_EQ(fixture.module->call_mouse_function(call_unoffered_slot, fixture.module->allocate(12), 0), 0u);
    EXPECT_EQ(fixture.services.faults(), std::vector<std::uint32_t>{fixture::unoffered_slot});
}

// The GPS readout's texts look their values up through the services, write
// into the host's buffers, and return the tick at which each is due again.
TEST_F(EmulatedModule, ReadoutCallbacksWriteTheirTextsAndReturnDoubles)
{
    Served tolvane("Tolvane");
    tolvane.variables.set(1, 100.0);                 // tick counter
    tolvane.variables.set(836, std::acos(0.0));      // bearing, radians
    tolvane.variables.set(847, 123.4);               // desired track, degrees
    tolvane.variables.set(848, 1.0);                 // navigation source: GPS
    tolvane.variables.set_text(839, "KPDX");         // next waypoint

    ModuleBackend& module = *tolvane.module;
    std::map<std::pair<std::int32_t, std::int32_t>, std::pair<std::string, double>> shown;
    for (const Address element : elements(module, gauges(module)[0])) {
        if (module.read_u32(element + layout.element.kind) != 2) continue;
        const std::uint32_t characters = module.read_u32(element + layout.string.character_count);
        const Address buffer = module.allocate(characters + 1);
        module.write_address(element + layout.string.text, buffer);
        for (std::size_t i = 0; i < 3; ++i) {
            tolvane.variables.fill(module, element + layout.string.sources + i * layout.variable.size);
        }
        const Address callback = module.read_address(element + layout.string.callback);
        const double result = module.call_value_callback(callback, element);
        const Address position = element + layout.element.position;
        shown[{module.read_i32(position), module.read_i32(position + 4)}] = {std::string(module.text(buffer, characters)),
                                                                             result};
    }

    using Shown = std::pair<std::string, double>;
    EXPECT_EQ((shown[{85, 40}]), (Shown{"BRG 090", 109.0}));
    EXPECT_EQ((shown[{85, 90}]), (Shown{" -> KPDX", 109.0}));
    EXPECT_EQ((shown[{230, 90}]), (Shown{"DTK 123", 109.0}));
    EXPECT_EQ((shown[{360, 90}]), (Shown{"GPS", 109.0}));
}

TEST_F(EmulatedModule, ResourcesAreTheFilesOwnBytes)
{
    const auto brimsett = host::load_emulated_module(windows_module("Brimsett"));
    const std::vector<unsigned char> needle = brimsett->resource(win32::resource_type_bitmap, 300);
    ASSERT_GE(needle.size(), 40u);
    EXPECT_EQ(needle[0], 40);  // a DIB: BITMAPINFOHEADER first
    EXPECT_EQ(needle[12], 1);  // one plane
    const std::vector<unsigned char> click = brimsett->resource(win32::resource_type_wave, 10);
    ASSERT_GE(click.size(), 12u);
    EXPECT_EQ(std::string(click.begin(), click.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(click.begin() + 8, click.begin() + 12), "WAVE");

    EXPECT_TRUE(brimsett->resource(win32::resource_type_bitmap, 1).empty());
    EXPECT_TRUE(brimsett->resource(win32::resource_type_wave, 11).empty());

    // The version resource is found like any other: its root block's key
    // follows the block's three 16-bit fields.
    const std::vector<unsigned char> version = brimsett->resource(win32::resource_type_version, 1);
    const std::u16string_view root = u"VS_VERSION_INFO";
    ASSERT_GE(version.size(), 6 + 2 * root.size());
    EXPECT_EQ(std::memcmp(version.data() + 6, root.data(), 2 * root.size()), 0);
}

// What our FindResourceA finds through the module handle: the resource in
// the module's own memory.
TEST_F(EmulatedModule, ResourcesAreFoundThroughTheModuleHandle)
{
    const std::string path = windows_module("Brimsett");
    const host::emulated::PeImage image(file_bytes(path));
    host::emulated::Process process;
    const Address base = image.preferred_base();
    process.set_module(image, base, "Brimsett.gau");
    const auto click = process.find_resource(base, win32::resource_type_wave, 10);
    ASSERT_TRUE(click.has_value());
    EXPECT_EQ(click->at, base + image.resource(win32::resource_type_wave, 10)->start);
    EXPECT_EQ(click->size, host::load_emulated_module(path)->resource(win32::resource_type_wave, 10).size());
    EXPECT_FALSE(process.find_resource(base, win32::resource_type_wave, 11).has_value());
    EXPECT_FALSE(process.find_resource(0x7C800000, win32::resource_type_wave, 10).has_value());
}

// --- The file's checksum -------------------------------------------------------------------

// The smallest file with a PE32 header: MZ, the header's offset at 0x3C, the
// PE signature at 0x40, the optional header's magic at 0x58 and its
// CheckSum field at 0x98, here holding what is not the checksum.
std::vector<unsigned char> smallest_pe32_file()
{
    std::vector<unsigned char> file(0x100);
    put_u16(file, 0, 0x5A4D);
    put_u32(file, 0x3C, 0x40);
    put_u32(file, 0x40, 0x00004550);
    put_u16(file, 0x58, 0x010B);
    put_u32(file, 0x98, 0xFFFFFFFF);
    return file;
}

// Worked out by hand from the definition: the 16-bit words 0x5A4D, 0x0040,
// 0x4550, 0x010B, 0xFFFF and 0xFFFF added with end-around carry, the
// CheckSum field left out, then the length.
TEST(ImageChecksum, OfAKnownFile)
{
    std::vector<unsigned char> file = smallest_pe32_file();
    put_u32(file, 0x80, 0xFFFFFFFF);  // two words that carry
    EXPECT_EQ(host::emulated::checksum_field(file), 0x98u);
    EXPECT_EQ(host::emulated::image_checksum(file), 0xA0E8u + 0x100u);
    file.push_back(0x01);  // an odd last byte counts as a word of its own
    EXPECT_EQ(host::emulated::image_checksum(file), 0xA0E9u + 0x101u);
    file = smallest_pe32_file();
    put_u16(file, 0x58, 0x020B);
    EXPECT_THROW(host::emulated::image_checksum(file), ModuleFault);  // not PE32
}

// The same sum taken another way: 32-bit words in a 64-bit total, folded
// to 16 bits at the end.
std::uint32_t checksum_by_double_words(std::vector<unsigned char> file, std::size_t field)
{
    put_u32(file, field, 0);
    const std::size_t length = file.size();
    file.resize((length + 3) & ~std::size_t{3});
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at < file.size(); at += 4) sum += get_u32(file, at);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint32_t>(sum + length);
}

// The linker writes the checksum that Windows computes; the runtime reads
// it from the header.
TEST_P(LoadedModule, FileCarriesTheChecksumWindowsComputes)
{
    const std::vector<unsigned char> file = file_bytes(windows_module(GetParam().name));
    const std::uint32_t computed = host::emulated::image_checksum(file);
    EXPECT_EQ(host::emulated::PeImage(file).checksum(), computed);
    EXPECT_EQ(checksum_by_double_words(file, host::emulated::checksum_field(file)), computed);
}

// --- Faults in module code ----------------------------------------------------------------

struct BrokenRow {
    const char* name;
    const char* module;
    const char* reason;  // after "callback 0x..."
};

const BrokenRow broken_rows[] = {
    {"cdecl_callback", "BrokenCdecl",
     " returned with 4 bytes of arguments left on the stack: it seems to be cdecl, not stdcall"},
    {"missing_import", "BrokenImport", ": call of unimplemented import KERNEL32.dll!GetTickCount"},
    {"runaway_callback", "BrokenRunaway", " ran more than 10000000 instructions"},
};

class BrokenModule : public EmulatedModule, public ::testing::WithParamInterface<BrokenRow> {};

// Each fails the same way again on a second call: the failed call left
// nothing behind.
TEST_P(BrokenModule, FailsItsCallbackWithOneLine)
{
    const BrokenRow& row = GetParam();
    const auto module = host::load_emulated_module(windows_module(row.module));
    const Address needle = root_element(*module, gauges(*module)[0]);
    const Address callback = module->read_address(needle + layout.needle.callback);
    const std::string expected = "callback " + host::hex_address(callback) + row.reason;
    for (int call = 0; call < 2; ++call) {
        try {
            module->call_value_callback(callback, needle);
            ADD_FAILURE() << "the call returned";
        } catch (const ModuleFault& fault) {
            EXPECT_EQ(fault.what(), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenModule, ::testing::ValuesIn(broken_rows));

// A far jump through a register makes the emulator's code generator give up
// (abort) rather than report an invalid instruction: the call fails with one
// line, every later call of the module is refused without running, and the
// module still unloads.
TEST_F(EmulatedModule, CodeTheEmulatorCannotTranslateFailsTheCallAndRefusesTheNext)
{
    const auto module = host::load_emulated_module(windows_module("BrokenFarJump"));
    const Address needle = root_element(*module, gauges(*module)[0]);
    const Address callback = module->read_address(needle + layout.needle.callback);
    const std::string callee = "callback " + host::hex_address(callback);
    const std::string expected[] = {
        callee + " stopped the emulator: it cannot translate the code at " + host::hex_address(callback),
        callee + " not run: the emulator stopped on this module's code before",
    };
    for (const std::string& line : expected) {
        try {
            module->call_value_callback(callback, needle);
            ADD_FAILURE() << "the call returned";
        } catch (const ModuleFault& fault) {
            EXPECT_EQ(fault.what(), line);
        }
    }
}

std::string fault_of(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ModuleFault& fault) {
        return fault.what();
    }
    return "no fault";
}

TEST_F(EmulatedModule, CpuFaultsNameTheAddressAndTheModuleStaysUsable)
{
    Served fixture("Fixture");
    ModuleBackend& module = *fixture.module;
    const Address gauge = gauges(module)[0];
    const Address report_click = mouse_function_at(module, gauge, 70);

    const std::string fault = fault_of([&] { module.call_mouse_function(report_click, 0x10, 0); });
    EXPECT_TRUE(fault.starts_with("mouse function " + host::hex_address(report_click) +
                                  " read unmapped memory at 0x10 (instruction at 0x"))
        << fault;

    const Address click = module.allocate(layout.click.size);
    EXPECT_EQ(module.call_mouse_function(report_click, click, 0), fixture::click_result);
}

TEST_F(EmulatedModule, AddressesOutsideTheCodeAreRefused)
{
    const auto fixture = host::load_emulated_module(windows_module("Fixture"));
    const Address linkage = fixture->export_address("Linkage");
    EXPECT_EQ(fault_of([&] { fixture->call_value_callback(linkage, 0); }),
              "callback " + host::hex_address(linkage) + " lies outside the module's code");
    EXPECT_EQ(fault_of([&] { fixture->call_routine(0x12345678); }),
              "routine 0x12345678 lies outside the module's code");
    EXPECT_EQ(fault_of([&] { fixture->read_u32(0x8); }), "read of 4 bytes at 0x8 outside the module's memory");
}

// --- Files that are not modules we can run -----------------------------------------------

struct BadFileRow {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> damage;
    const char* reason;
};

const BadFileRow bad_file_rows[] = {
    {"cut_short", [](auto& file) { file.resize(0x1000); },
     "section .text is cut short: its data at 0x400 runs past the end of the 4096-byte file"},
    {"no_mz", [](auto& file) { file[0] = 'X'; }, "not a Windows DLL (no MZ signature)"},
    {"wrong_machine", [](auto& file) { put_u16(file, pe_header(file) + 4, 0x8664); },
     "built for machine 0x8664, not i386"},
    {"pe32_plus", [](auto& file) { put_u16(file, pe_header(file) + 24, 0x20B); }, "a 64-bit (PE32+) image, not PE32"},
    {"not_a_dll",
     [](auto& file) { put_u16(file, pe_header(file) + 22, get_u16(file, pe_header(file) + 22) & ~0x2000); },
     "not a DLL (an executable)"},
    {"import_by_ordinal", [](auto& file) { put_u32(file, first_import_lookup(file), 0x80000011); },
     "imports KERNEL32.dll by ordinal 17; only imports by name are supported"},
    {"relocation_outside", [](auto& file) { put_u32(file, first_relocation_block(file), 0x7FFF0000); },
     "a relocation at 0x7fff0006 lies outside the image"},
    {"export_outside", [](auto& file) { put_u32(file, first_export_address(file), 0x7FFFFFF0); },
     "export ImportTable at 0x7ffffff0 lies outside the image"},
    {"entry_point_outside", [](auto& file) { put_u32(file, pe_header(file) + 24 + 16, 0x7FFFFFF0); },
     "the entry point 0x7ffffff0 lies outside the image's code"},
};

class BadFile : public EmulatedModule, public ::testing::WithParamInterface<BadFileRow> {};

TEST_P(BadFile, IsRefusedWithOneLineNamingTheFile)
{
    const BadFileRow& row = GetParam();
    std::vector<unsigned char> file = file_bytes(windows_module("Tolvane"));
    row.damage(file);
    const TemporaryFile damaged(std::string(row.name) + ".gau", file);
    EXPECT_EQ(fault_of([&] { host::load_emulated_module(damaged.path()); }), damaged.path() + ": " + row.reason);
}

INSTANTIATE_TEST_SUITE_P(Damaged, BadFile, ::testing::ValuesIn(bad_file_rows));

TEST_F(EmulatedModule, WhatIsNoFileIsRefusedWithOneLine)
{
    EXPECT_EQ(fault_of([] { host::load_emulated_module("/nonexistent/Nothing.gau"); }),
              "/nonexistent/Nothing.gau: cannot be read (No such file or directory)");
    const std::string folder = std::filesystem::temp_directory_path().string();
    EXPECT_EQ(fault_of([&] { host::load_emulated_module(folder); }), folder + ": cannot be read (not a file)");
}

// A module built for a base the process already uses is moved with its
// relocations, and its records and code work there.
TEST_F(EmulatedModule, ModuleWhosePreferredBaseIsTakenIsRelocated)
{
    const std::vector<unsigned char> original = file_bytes(windows_module("Tolvane"));
    const TemporaryFile rebased("Rebased.gau", rebased_file(original, 0x01000000));  // where the process heap lies
    const auto moved = host::load_emulated_module(rebased.path());
    const auto in_place = host::load_emulated_module(windows_module("Tolvane"));

    EXPECT_EQ(moved->handle(), 0x10000000u);
    EXPECT_EQ(moved->export_address("Linkage") - moved->handle(),
              in_place->export_address("Linkage") - in_place->handle());
    const std::vector<Address> found = gauges(*moved);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(gauge_name(*moved, found[1]), "apupdn");

    // The deviation scale's visibility: 0 in the readout's first mode.
    for (const Address element : elements(*moved, found[0])) {
        if (moved->read_u32(element + layout.element.kind) != 4) continue;
        EXPECT_EQ(moved->call_value_callback(moved->read_address(element + layout.icon.callback), element), 0.0);
    }
}

}  // namespace
