// The backend of a real .gau file: loads it into an emulated process (the
// Windows loader's steps, in order) and serves the host's reads, writes and
// calls through that process.

#include "host/emulated/emulated_module.h"

#include "host/emulated/process.h"
#include "host/model/panel_services.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace host {
namespace {

using emulated::Callee;
using emulated::Memory;
using emulated::PeImage;
using emulated::Process;

namespace place = emulated::place;

constexpr std::uint32_t process_attach = 1;
constexpr std::uint32_t process_detach = 0;

// Where a module goes when its preferred base is taken.
constexpr std::uint32_t relocated_base = 0x10000000;
constexpr std::uint32_t base_step = 0x10000;
constexpr std::uint32_t highest_image_end = 0x7FFF0000;
constexpr std::size_t most_tls_callbacks = 64;
constexpr std::size_t most_service_arguments = 4;

std::uint32_t page_rounded(std::uint32_t size)
{
    return (size + emulated::page_size - 1) / emulated::page_size * emulated::page_size;
}

// The pages of a section: code is executable, writable sections writable.
// A page that two sections share gets what both need.
struct PageUse {
    bool executable = false;
    bool writable = false;
};

std::uint32_t protection_for(PageUse use)
{
    if (use.executable) return use.writable ? emulated::page_execute_read_write : emulated::page_execute_read;
    return use.writable ? emulated::page_read_write : emulated::page_read_only;
}

std::uint32_t module_word(Address address, const char* what)
{
    if (address > 0xFFFFFFFF) {
        throw ModuleFault(std::string(what) + " " + hex_address(address) + " is not a 32-bit address");
    }
    return static_cast<std::uint32_t>(address);
}

class EmulatedModule final : public ModuleBackend {
public:
    EmulatedModule(const std::string& path, std::span<const unsigned char> file);
    ~EmulatedModule() override;

    const frame::RecordLayout& layout() const override { return frame::image32; }
    std::span<const unsigned char> readable(Address at, std::size_t most) const override
    {
        return process_.readable(at, most);
    }
    unsigned char* writable(Address at, std::size_t size) override { return process_.writable(at, size); }
    Address allocate(std::size_t size) override;
    void release(Address at) override;

    double call_value_callback(Address callback, Address element) override;
    std::uint32_t call_mouse_function(Address function, Address click, std::uint32_t mouse_flags) override;
    void call_service_callback(Address callback, Address gauge, std::uint32_t service, Address extra) override;
    void call_module_routine(Address routine) override;
    std::uint32_t call_routine(Address routine) override;
    std::uint32_t call_routine(Address routine, std::uint32_t argument) override;

    Address export_address(std::string_view name) const override;
    Address handle() const override { return base_; }
    std::vector<unsigned char> resource(std::uint32_t type, std::uint32_t id) const override;
    Address service_table(PanelServices& services) override;

private:
    std::uint32_t choose_base() const;
    void map_image();
    void bind_imports();
    void set_up_thread_storage();
    std::vector<emulated::Address> read_tls_callbacks() const;
    void notify(std::uint32_t reason);
    Callee code_at(const char* kind, Address at) const;
    std::string refused_write(Address at, std::size_t size) const override;

    PeImage image_;
    Process process_;
    emulated::Address base_;
    std::vector<emulated::Address> tls_callbacks_;
    PanelServices* services_ = nullptr;
    emulated::Address service_table_ = 0;
    bool attached_ = false;
};

EmulatedModule::EmulatedModule(const std::string& path, std::span<const unsigned char> file)
    : image_(file), base_(choose_base())
{
    map_image();
    process_.set_module(image_, base_, std::filesystem::path(path).filename().string());
    bind_imports();
    set_up_thread_storage();
    tls_callbacks_ = read_tls_callbacks();
    notify(process_attach);
    attached_ = true;
}

// A process ends: its exit functions run last first, then the DLL is told
// it detaches. Nothing can be reported from here; a fault just ends that step.
EmulatedModule::~EmulatedModule()
{
    if (!attached_) return;
    auto& exits = process_.runtime().exit_functions;
    while (!exits.empty()) {
        const emulated::Address function = exits.back();
        exits.pop_back();
        try {
            process_.machine().call({"exit function", function}, {});
        } catch (const ModuleFault&) {
        }
    }
    try {
        notify(process_detach);
    } catch (const ModuleFault&) {
    }
}

std::uint32_t EmulatedModule::choose_base() const
{
    const std::uint32_t size = page_rounded(image_.size());
    auto fits = [&](std::uint64_t base) {
        return base >= 0x10000 && base + size <= highest_image_end && process_.memory().free(base, size);
    };
    if (fits(image_.preferred_base())) return image_.preferred_base();
    if (image_.relocations_stripped()) {
        image_.refuse("its image base " + hex_address(image_.preferred_base()) + " is taken and it has no relocations");
    }
    for (std::uint64_t base = relocated_base; base + size <= highest_image_end; base += base_step) {
        if (fits(base)) return static_cast<std::uint32_t>(base);
    }
    image_.refuse("no room for its image");
}

// Copies the laid-out image, moves its absolute addresses with it, and
// protects each section's pages as the section asks. Its code's x87
// remainders are run exactly, as on the processor.
void EmulatedModule::map_image()
{
    // The headers and any gap between sections stay read-only.
    const std::uint32_t size = page_rounded(image_.size());
    std::vector<std::uint32_t> pages(size / emulated::page_size, emulated::page_read_only);
    std::vector<PageUse> uses(pages.size());
    for (const emulated::ImageSection& section : image_.sections()) {
        if (section.size == 0) continue;
        const std::size_t last = (section.start + section.size - 1) / emulated::page_size;
        for (std::size_t page = section.start / emulated::page_size; page <= last; ++page) {
            uses[page].executable |= section.executable;
            uses[page].writable |= section.writable;
            pages[page] = protection_for(uses[page]);
        }
    }
    const std::span<unsigned char> memory = process_.memory().map(
        base_, image_.take_pages(), emulated::page_read_write, pages, Memory::Kind::image);
    for (const emulated::ImageSection& section : image_.sections()) {
        if (section.size != 0 && section.executable) {
            process_.machine().run_remainders_exactly(base_ + section.start, section.size);
        }
    }

    const std::uint32_t delta = base_ - image_.preferred_base();
    if (delta != 0) {
        for (const emulated::Rva at : image_.relocations()) {
            std::uint32_t value;
            std::memcpy(&value, &memory[at], 4);
            value += delta;
            std::memcpy(&memory[at], &value, 4);
        }
    }
}

void EmulatedModule::bind_imports()
{
    for (const emulated::ImportedFunction& import : image_.imports()) {
        const emulated::Address at = process_.imports().bind(import.dll, import.name);
        std::memcpy(process_.memory().bytes(base_ + import.slot, 4), &at, 4);
    }
}

// The module's thread-local data: slot 0 of the thread's TLS array holds a
// copy of the image's template, and the module's index variable says 0.
void EmulatedModule::set_up_thread_storage()
{
    const auto& tls = image_.tls();
    if (!tls) return;
    const std::uint32_t data = tls->data_end - tls->data_start;
    const auto block = static_cast<emulated::Address>(process_.allocate(std::size_t(data) + tls->zero_fill));
    if (block == 0) image_.refuse("its thread-local data does not fit in memory");
    std::memcpy(process_.memory().bytes(block, data), process_.memory().bytes(base_ + tls->data_start, data), data);
    std::memset(process_.memory().bytes(base_ + tls->index, 4), 0, 4);
    process_.machine().set_thread_storage(0, block);
}

std::vector<emulated::Address> EmulatedModule::read_tls_callbacks() const
{
    std::vector<emulated::Address> callbacks;
    const auto& tls = image_.tls();
    if (!tls || tls->callbacks == 0) return callbacks;
    for (emulated::Address at = base_ + tls->callbacks;; at += 4) {
        const unsigned char* entry = process_.memory().bytes(at, 4);
        if (!entry) image_.refuse("its thread-local callback list runs out of the image");
        emulated::Address callback;
        std::memcpy(&callback, entry, 4);
        if (callback == 0) return callbacks;
        if (callbacks.size() == most_tls_callbacks) image_.refuse("its thread-local callback list has no end");
        if (callback < base_ || !image_.in_code(callback - base_)) {
            image_.refuse("its thread-local callback " + hex_address(callback) + " lies outside the image's code");
        }
        callbacks.push_back(callback);
    }
}

// As the Windows loader does: the thread-local callbacks first, then the
// entry point. An entry point that refuses to attach is told to detach.
void EmulatedModule::notify(std::uint32_t reason)
{
    const std::uint32_t arguments[] = {base_, reason, 0};
    for (const emulated::Address callback : tls_callbacks_) {
        process_.machine().call({"TLS callback", callback}, arguments);
    }
    if (image_.entry_point() == 0) return;
    const Callee entry = {"entry point", base_ + image_.entry_point()};
    if (process_.machine().call(entry, arguments) == 0 && reason == process_attach) {
        const std::uint32_t detach[] = {base_, process_detach, 0};
        process_.machine().call(entry, detach);
        throw ModuleFault("its entry point refused to attach (returned FALSE)");
    }
}

Callee EmulatedModule::code_at(const char* kind, Address at) const
{
    if (at < base_ || at - base_ >= image_.size() || !image_.in_code(static_cast<std::uint32_t>(at - base_))) {
        throw ModuleFault(std::string(kind) + " " + hex_address(at) + " lies outside the module's code");
    }
    return {kind, static_cast<emulated::Address>(at)};
}

// --- Memory ---------------------------------------------------------------------------

// As on Windows, where the host's own write into a read-only page faults:
// the message names the section.
std::string EmulatedModule::refused_write(Address at, std::size_t size) const
{
    std::string refusal = ModuleBackend::refused_write(at, size);
    for (const emulated::ImageSection& section : image_.sections()) {
        if (at >= base_ + section.start && at - base_ - section.start < section.size) {
            return refusal + " (section " + section.name + ")";
        }
    }
    return refusal;
}

Address EmulatedModule::allocate(std::size_t size)
{
    const win32::Address at = process_.allocate(size);
    if (at == 0) throw ModuleFault("no room for " + std::to_string(size) + " bytes in the module's heap");
    return at;
}

void EmulatedModule::release(Address at)
{
    process_.release(at);
}

// --- Calls ------------------------------------------------------------------------------

double EmulatedModule::call_value_callback(Address callback, Address element)
{
    const std::uint32_t arguments[] = {module_word(element, "element")};
    return process_.machine().call_for_double(code_at("callback", callback), arguments);
}

std::uint32_t EmulatedModule::call_mouse_function(Address function, Address click, std::uint32_t mouse_flags)
{
    const std::uint32_t arguments[] = {module_word(click, "click record"), mouse_flags};
    return process_.machine().call(code_at("mouse function", function), arguments);
}

void EmulatedModule::call_service_callback(Address callback, Address gauge, std::uint32_t service, Address extra)
{
    const std::uint32_t arguments[] = {module_word(gauge, "gauge header"), service, module_word(extra, "extra value")};
    process_.machine().call(code_at("service callback", callback), arguments);
}

void EmulatedModule::call_module_routine(Address routine)
{
    process_.machine().call(code_at("module routine", routine), {});
}

std::uint32_t EmulatedModule::call_routine(Address routine)
{
    return process_.machine().call(code_at("routine", routine), {});
}

std::uint32_t EmulatedModule::call_routine(Address routine, std::uint32_t argument)
{
    const std::uint32_t arguments[] = {argument};
    return process_.machine().call(code_at("routine", routine), arguments);
}

// --- What the loader found ------------------------------------------------------------

Address EmulatedModule::export_address(std::string_view name) const
{
    const auto rva = image_.export_rva(name);
    return rva ? base_ + *rva : 0;
}

std::vector<unsigned char> EmulatedModule::resource(std::uint32_t type, std::uint32_t id) const
{
    const auto found = image_.resource(type, id);
    if (!found) return {};
    const unsigned char* bytes = process_.memory().bytes(base_ + found->start, found->size);
    return {bytes, bytes + found->size};
}

Address EmulatedModule::service_table(PanelServices& services)
{
    services_ = &services;
    if (service_table_ != 0) return service_table_;
    service_table_ = static_cast<emulated::Address>(allocate(4 * PanelServices::slot_count));
    for (std::uint32_t slot = 0; slot < PanelServices::slot_count; ++slot) {
        const std::size_t words = PanelServices::argument_count(slot);
        if (words > most_service_arguments) {
            throw ModuleFault("panel service " + std::to_string(slot) + " takes too many arguments");
        }
        const emulated::Address entry = process_.machine().add_stub(
            "panel service " + std::to_string(slot), win32::Convention::stdcall, words,
            [this, slot, words](const win32::Arguments& arguments) {
                std::array<Address, most_service_arguments> values = {};
                for (std::size_t i = 0; i < words; ++i) values[i] = arguments.word(i);
                return win32::Result{.integer = services_->call(*this, slot, std::span(values.data(), words))};
            });
        write_u32(service_table_ + 4 * slot, entry);
    }
    return service_table_;
}

}  // namespace

std::unique_ptr<ModuleBackend> load_emulated_module(const std::string& path)
{
    try {
        const emulated::MappedFile file(path);
        return std::make_unique<EmulatedModule>(path, file.bytes());
    } catch (const ModuleFault& fault) {
        throw ModuleFault(path + ": " + fault.what());
    }
}

}  // namespace host
