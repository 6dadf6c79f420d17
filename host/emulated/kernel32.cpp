// KERNEL32 functions that only the emulated process needs: what the C
// runtime's start-up and its run-time look-ups call (critical sections,
// thread-local storage, page protection for its relocations, module handles
// and procedure addresses, the last error) and the code page conversions.
// The process has one thread, so nothing here ever waits.

#include "host/emulated/codepages.h"
#include "host/emulated/function_entry.h"
#include "host/emulated/system_errors.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace host::emulated {
namespace {

constexpr const char* kernel32 = "KERNEL32.dll";

// --- Critical sections ----------------------------------------------------------
// CRITICAL_SECTION: debug info, lock count (-1 when free), recursion count,
// owning thread, semaphore, spin count.

constexpr Address lock_count = 4;
constexpr Address recursion_count = 8;
constexpr Address owning_thread = 12;
constexpr std::uint32_t critical_section_size = 24;

void initialize_critical_section(Process& process, Address section)
{
    std::memset(process.write_bytes(section, critical_section_size), 0, critical_section_size);
    process.write_u32(section + lock_count, 0xFFFFFFFF);
}

void enter_critical_section(Process& process, Address section)
{
    process.write_u32(section + lock_count, process.read_u32(section + lock_count) + 1);
    process.write_u32(section + recursion_count, process.read_u32(section + recursion_count) + 1);
    process.write_u32(section + owning_thread, thread_id);
}

void leave_critical_section(Process& process, Address section)
{
    const std::uint32_t depth = process.read_u32(section + recursion_count);
    if (depth == 0) return;
    process.write_u32(section + recursion_count, depth - 1);
    process.write_u32(section + lock_count, process.read_u32(section + lock_count) - 1);
    if (depth == 1) process.write_u32(section + owning_thread, 0);
}

void delete_critical_section(Process& process, Address section)
{
    std::memset(process.write_bytes(section, critical_section_size), 0, critical_section_size);
}

// --- Thread-local storage ---------------------------------------------------------

constexpr std::uint32_t tls_out_of_indexes = 0xFFFFFFFF;

std::uint32_t tls_alloc(Process& process)
{
    auto& taken = process.runtime().tls_slots_taken;
    const auto free_slot = std::find(taken.begin(), taken.end(), false);
    if (free_slot == taken.end()) {
        set_last_error(error_no_more_items);
        return tls_out_of_indexes;
    }
    *free_slot = true;
    const auto index = static_cast<std::uint32_t>(free_slot - taken.begin());
    process.write_u32(Machine::tls_value_slot(index), 0);
    return index;
}

std::uint32_t tls_free(Process& process, std::uint32_t index)
{
    auto& taken = process.runtime().tls_slots_taken;
    if (index >= taken.size() || !taken[index]) {
        set_last_error(error_invalid_parameter);
        return 0;
    }
    taken[index] = false;
    process.write_u32(Machine::tls_value_slot(index), 0);
    return 1;
}

std::uint32_t tls_get_value(Process& process, std::uint32_t index)
{
    if (index >= process.runtime().tls_slots_taken.size()) {
        set_last_error(error_invalid_parameter);
        return 0;
    }
    set_last_error(error_success);  // so that a stored 0 is told from a failure
    return process.read_u32(Machine::tls_value_slot(index));
}

std::uint32_t tls_set_value(Process& process, std::uint32_t index, std::uint32_t value)
{
    if (index >= process.runtime().tls_slots_taken.size()) {
        set_last_error(error_invalid_parameter);
        return 0;
    }
    process.write_u32(Machine::tls_value_slot(index), value);
    return 1;
}

// --- Page protection ----------------------------------------------------------------

constexpr std::uint32_t memory_information_size = 28;
constexpr Address highest_user_address = 0x7FFEFFFF;

bool known_protection(std::uint32_t protection)
{
    switch (protection & 0xFF) {
    case page_no_access:
    case page_read_only:
    case page_read_write:
    case page_write_copy:
    case page_execute:
    case page_execute_read:
    case page_execute_read_write:
    case page_execute_write_copy:
        return true;
    default:
        return false;
    }
}

std::uint32_t virtual_protect(Process& process, Address at, std::uint32_t size, std::uint32_t protection,
                              Address old_protection)
{
    if (!known_protection(protection) || size == 0) {
        set_last_error(error_invalid_parameter);
        return 0;
    }
    if (!process.memory().writable_bytes(old_protection, 4)) {
        set_last_error(error_no_access);
        return 0;
    }
    std::uint32_t old;
    if (!process.memory().protect(at, size, protection, old)) {
        set_last_error(error_invalid_address);
        return 0;
    }
    process.write_u32(old_protection, old);
    return 1;
}

std::uint32_t virtual_query(Process& process, Address at, Address information, std::uint32_t size)
{
    if (size < memory_information_size) {
        set_last_error(error_bad_length);
        return 0;
    }
    if (at > highest_user_address) {
        set_last_error(error_invalid_parameter);
        return 0;
    }
    const MemoryInfo info = process.memory().query(at);
    const std::uint32_t fields[] = {info.base,  info.allocation_base, info.allocation_protection, info.size,
                                    info.state, info.protection,      info.type};
    std::memcpy(process.write_bytes(information, sizeof fields), fields, sizeof fields);
    return memory_information_size;
}

// --- Modules ---------------------------------------------------------------------

std::string lower(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return lowered;
}

// The name of a module as Windows compares it: its file name without the folder.
std::string file_part(std::string_view path)
{
    const std::size_t folder_end = path.find_last_of("\\/");
    return lower(folder_end == std::string_view::npos ? path : path.substr(folder_end + 1));
}

// Wide names of modules are plain ASCII; anything else matches nothing.
std::string narrow_name(const std::u16string& wide)
{
    std::string name;
    for (char16_t c : wide) name += c < 0x80 ? static_cast<char>(c) : '?';
    return name;
}

std::uint32_t module_named(Process& process, std::string_view name)
{
    if (file_part(name) == lower(process.module_file_name())) return process.module_base();
    if (const auto handle = Imports::dll_handle(name)) return *handle;
    set_last_error(error_module_not_found);
    return 0;
}

std::uint32_t get_module_handle_a(Process& process, Address name)
{
    return name == 0 ? place::program_image : module_named(process, process.text(name));
}

std::uint32_t get_module_handle_w(Process& process, Address name)
{
    return name == 0 ? place::program_image : module_named(process, narrow_name(process.wide_text(name)));
}

// Our DLLs are always loaded, and the module itself is: loading either
// gives its handle.
std::uint32_t load_library_a(Process& process, Address name)
{
    if (name == 0) {
        set_last_error(error_invalid_parameter);
        return 0;
    }
    return module_named(process, process.text(name));
}

std::uint32_t load_library_w(Process& process, Address name)
{
    if (name == 0) {
        set_last_error(error_invalid_parameter);
        return 0;
    }
    return module_named(process, narrow_name(process.wide_text(name)));
}

std::uint32_t free_library(Process& process, Address module)
{
    if (module == process.module_base() || Imports::dll_named_by(module)) return 1;
    set_last_error(error_module_not_found);
    return 0;
}

std::uint32_t get_proc_address(Process& process, Address module, Address name)
{
    // A "name" below 64 KiB is an ordinal, which none of our DLLs numbers.
    if (name < 0x10000) {
        set_last_error(error_procedure_not_found);
        return 0;
    }
    const std::string_view symbol = process.text(name);
    std::optional<Address> found;
    if (module == 0 || module == place::program_image) {
        // The host program exports nothing.
    } else if (module == process.module_base()) {
        if (const auto rva = process.image().export_rva(symbol)) found = process.module_base() + *rva;
    } else if (const auto dll = Imports::dll_named_by(module)) {
        found = process.imports().find(*dll, symbol);
    } else {
        set_last_error(error_module_not_found);
        return 0;
    }
    if (!found) {
        set_last_error(error_procedure_not_found);
        return 0;
    }
    return *found;
}

void sleep_for(Process&, std::uint32_t) {}

// --- Code pages -----------------------------------------------------------------------

// The flags each function knows: MultiByteToWideChar's precomposed, composite,
// glyph characters and invalid characters fail; WideCharToMultiByte's
// composite check, discard, separate, default character, no best fit and
// invalid characters fail.
constexpr std::uint32_t multi_byte_flags = 0x0F;
constexpr std::uint32_t wide_char_flags = 0x04F0;
constexpr std::uint32_t error_on_invalid_bytes = 0x08;  // MB_ERR_INVALID_CHARS
constexpr std::uint32_t error_on_invalid_units = 0x80;  // WC_ERR_INVALID_CHARS

// The length of a text argument: -1 means up to and with its terminator.
std::string_view byte_text(Process& process, Address at, std::int32_t size)
{
    if (size < 0) {
        const std::string_view text = process.text(at);
        return {text.data(), text.size() + 1};
    }
    return {reinterpret_cast<const char*>(process.read_bytes(at, static_cast<std::uint32_t>(size))),
            static_cast<std::size_t>(size)};
}

std::u16string wide_units(Process& process, Address at, std::int32_t size)
{
    if (size < 0) return process.wide_text(at) + u'\0';
    std::u16string units(static_cast<std::size_t>(size), u'\0');
    std::memcpy(units.data(), process.read_bytes(at, 2 * units.size()), 2 * units.size());
    return units;
}

std::int32_t multi_byte_to_wide_char(Process& process, std::uint32_t page_number, std::uint32_t flags, Address source,
                                     std::int32_t source_size, Address target, std::int32_t target_size)
{
    const auto page = code_page(page_number);
    if (!page || source == 0 || source_size == 0 || source_size < -1 || target_size < 0 ||
        (target_size > 0 && target == 0)) {
        set_last_error(error_invalid_parameter);
        return 0;
    }
    if ((flags & ~multi_byte_flags) || (*page == CodePage::utf8 && (flags & ~error_on_invalid_bytes))) {
        set_last_error(error_invalid_flags);
        return 0;
    }
    const auto text = decode(*page, byte_text(process, source, source_size), flags & error_on_invalid_bytes);
    if (!text) {
        set_last_error(error_no_unicode_translation);
        return 0;
    }
    const auto units = static_cast<std::int32_t>(text->size());
    if (target_size == 0) return units;
    if (units > target_size) {
        set_last_error(error_insufficient_buffer);
        return 0;
    }
    std::memcpy(process.write_bytes(target, 2 * text->size()), text->data(), 2 * text->size());
    return units;
}

std::int32_t wide_char_to_multi_byte(Process& process, std::uint32_t page_number, std::uint32_t flags, Address source,
                                     std::int32_t source_size, Address target, std::int32_t target_size,
                                     Address default_character, Address used_default)
{
    const auto page = code_page(page_number);
    const bool utf8_with_default = page == CodePage::utf8 && (default_character != 0 || used_default != 0);
    if (!page || source == 0 || source_size == 0 || source_size < -1 || target_size < 0 ||
        (target_size > 0 && target == 0) || utf8_with_default) {
        set_last_error(error_invalid_parameter);
        return 0;
    }
    if ((flags & ~wide_char_flags) || (*page == CodePage::utf8 && (flags & ~error_on_invalid_units))) {
        set_last_error(error_invalid_flags);
        return 0;
    }
    const char fallback = default_character != 0 ? static_cast<char>(*process.read_bytes(default_character, 1)) : '?';
    const auto encoded =
        encode(*page, wide_units(process, source, source_size), fallback, flags & error_on_invalid_units);
    if (!encoded) {
        set_last_error(error_no_unicode_translation);
        return 0;
    }
    if (used_default != 0) process.write_u32(used_default, encoded->used_default);
    const auto bytes = static_cast<std::int32_t>(encoded->bytes.size());
    if (target_size == 0) return bytes;
    if (bytes > target_size) {
        set_last_error(error_insufficient_buffer);
        return 0;
    }
    std::memcpy(process.write_bytes(target, encoded->bytes.size()), encoded->bytes.data(), encoded->bytes.size());
    return bytes;
}

// Neither of the process's code pages has double-byte characters.
std::uint32_t is_dbcs_lead_byte_ex(Process&, std::uint32_t page_number, std::uint32_t)
{
    if (!code_page(page_number)) set_last_error(error_invalid_parameter);
    return 0;
}

const win32::Function functions[] = {
    stdcall_function<initialize_critical_section>(kernel32, "InitializeCriticalSection"),
    stdcall_function<enter_critical_section>(kernel32, "EnterCriticalSection"),
    stdcall_function<leave_critical_section>(kernel32, "LeaveCriticalSection"),
    stdcall_function<delete_critical_section>(kernel32, "DeleteCriticalSection"),
    stdcall_function<tls_alloc>(kernel32, "TlsAlloc"),
    stdcall_function<tls_free>(kernel32, "TlsFree"),
    stdcall_function<tls_get_value>(kernel32, "TlsGetValue"),
    stdcall_function<tls_set_value>(kernel32, "TlsSetValue"),
    stdcall_function<virtual_protect>(kernel32, "VirtualProtect"),
    stdcall_function<virtual_query>(kernel32, "VirtualQuery"),
    stdcall_function<get_module_handle_a>(kernel32, "GetModuleHandleA"),
    stdcall_function<get_module_handle_w>(kernel32, "GetModuleHandleW"),
    stdcall_function<load_library_a>(kernel32, "LoadLibraryA"),
    stdcall_function<load_library_w>(kernel32, "LoadLibraryW"),
    stdcall_function<free_library>(kernel32, "FreeLibrary"),
    stdcall_function<get_proc_address>(kernel32, "GetProcAddress"),
    stdcall_function<sleep_for>(kernel32, "Sleep"),
    stdcall_function<multi_byte_to_wide_char>(kernel32, "MultiByteToWideChar"),
    stdcall_function<wide_char_to_multi_byte>(kernel32, "WideCharToMultiByte"),
    stdcall_function<is_dbcs_lead_byte_ex>(kernel32, "IsDBCSLeadByteEx"),
};

}  // namespace

std::span<const win32::Function> kernel32_functions()
{
    return functions;
}

}  // namespace host::emulated
