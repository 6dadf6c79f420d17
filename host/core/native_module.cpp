#include "host/core/backends.h"

#include "frame/services.h"
#include "host/core/native_faults.h"
#include "host/model/panel_services.h"
#include "win32/native.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace host {
namespace {

using namespace frame;

template <typename Form> Form function_at(Address at)
{
    return reinterpret_cast<Form>(static_cast<std::uintptr_t>(at));
}

Address address_of(const void* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer);
}

// The ranges of a loaded library's segments that `wanted` picks.
template <typename Wanted> std::vector<MemoryRange> segments_of(void* library, Wanted wanted)
{
    struct Search {
        ElfW(Addr) base;
        Wanted wanted;
        std::vector<MemoryRange> ranges;
    } search = {.base = 0, .wanted = wanted, .ranges = {}};
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
    search.base = map->l_addr;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto& search = *static_cast<Search*>(data);
            if (info->dlpi_addr != search.base) return 0;
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                const Address start = info->dlpi_addr + segment.p_vaddr;
                if (search.wanted(segment)) search.ranges.push_back({start, start + segment.p_memsz});
            }
            return 1;
        },
        &search);
    return search.ranges;
}

// The parts of a loaded library that its process cannot write: segments
// loaded without write access, and the part made read-only once relocated.
std::vector<MemoryRange> read_only_ranges(void* library)
{
    return segments_of(library, [](const ElfW(Phdr)& segment) {
        return (segment.p_type == PT_LOAD && !(segment.p_flags & PF_W)) || segment.p_type == PT_GNU_RELRO;
    });
}

// Where a loaded library's segments lie.
std::vector<MemoryRange> loaded_ranges(void* library)
{
    return segments_of(library, [](const ElfW(Phdr)& segment) { return segment.p_type == PT_LOAD; });
}

// Where a loaded library's code lies.
std::vector<MemoryRange> code_ranges(void* library)
{
    return segments_of(library, [](const ElfW(Phdr)& segment) {
        return segment.p_type == PT_LOAD && (segment.p_flags & PF_X);
    });
}

class NativeModule;

// The module whose code the host is running: a service entry serves it.
// The host runs one call at a time (one panel thread).
NativeModule* calling_module = nullptr;

class CallingModule {
public:
    explicit CallingModule(NativeModule* module) : outer_(std::exchange(calling_module, module)) {}
    ~CallingModule() { calling_module = outer_; }
    CallingModule(const CallingModule&) = delete;
    CallingModule& operator=(const CallingModule&) = delete;

private:
    NativeModule* outer_;
};

class NativeModule final : public ModuleBackend {
public:
    NativeModule(std::string path, void* library)
        : path_(std::move(path)), library_(library), code_(code_ranges(library)),
          loaded_(loaded_ranges(library)), read_only_(read_only_ranges(library))
    {
    }

    ~NativeModule() override
    {
        for (const auto& [block, size] : blocks_) std::free(block);
        const FaultGuard guard(FaultGuard::Leave::never, "unload", 0, path_);
        dlclose(library_);
    }

    const RecordLayout& layout() const override { return frame::native; }

    // The bytes are this process's own: each page they touch is tried under
    // a fault guard, so that a bad address is a ModuleFault, as on the
    // emulator, and not the end of the host.
    std::span<const unsigned char> readable(Address at, std::size_t most) const override
    {
        if (at == 0) return {};
        if (most == std::string_view::npos) return text_bytes(at);
        return {pointer_to(at), known(at, most) ? most : tried_pages(at, most, false)};
    }

    // A write into the library's read-only memory is refused by name.
    unsigned char* writable(Address at, std::size_t size) override
    {
        if (at == 0) return nullptr;
        for (const MemoryRange& range : read_only_) {
            if (at < range.end && at + size > range.start) return nullptr;
        }
        return known(at, size) || tried_pages(at, size, true) == size ? pointer_to(at) : nullptr;
    }

    Address allocate(std::size_t size) override
    {
        void* block = std::calloc(1, size == 0 ? 1 : size);
        if (!block) throw ModuleFault("no memory left for " + std::to_string(size) + " bytes");
        blocks_.emplace(block, size);
        return address_of(block);
    }

    void release(Address at) override
    {
        void* block = reinterpret_cast<void*>(static_cast<std::uintptr_t>(at));
        if (blocks_.erase(block)) std::free(block);
    }

    double call_value_callback(Address callback, Address element) override
    {
        return call("callback", callback, [&] {
            return function_at<ValueCallback>(callback)(function_at<ElementHeader*>(element));
        });
    }

    std::uint32_t call_mouse_function(Address function, Address click, std::uint32_t mouse_flags) override
    {
        return call("mouse function", function, [&] {
            return function_at<MouseFunction>(function)(function_at<ClickRecord*>(click), mouse_flags);
        });
    }

    void call_service_callback(Address callback, Address gauge, std::uint32_t service, Address extra) override
    {
        call("service callback", callback, [&] {
            function_at<GaugeServiceCallback>(callback)(function_at<GaugeHeader*>(gauge), service, extra);
        });
    }

    void call_module_routine(Address routine) override
    {
        call("module routine", routine, [&] { function_at<ModuleRoutine>(routine)(); });
    }

    std::uint32_t call_routine(Address routine) override
    {
        return call("routine", routine, [&] { return function_at<LifecycleRoutine>(routine)(); });
    }

    std::uint32_t call_routine(Address routine, std::uint32_t argument) override
    {
        return call("routine", routine, [&] { return function_at<LifecycleRoutineWithArgument>(routine)(argument); });
    }

    Address export_address(std::string_view name) const override
    {
        return address_of(dlsym(library_, std::string(name).c_str()));
    }

    Address handle() const override { return address_of(library_); }

    std::vector<unsigned char> resource(std::uint32_t type, std::uint32_t id) const override
    {
        // Read as the module's own resource functions read it, without a record of the call.
        const std::optional<win32::Caller::Resource> found = win32::native_caller().find_resource(handle(), type, id);
        if (!found) return {};
        const auto* bytes = reinterpret_cast<const unsigned char*>(static_cast<std::uintptr_t>(found->at));
        return {bytes, bytes + found->size};
    }

    Address service_table(PanelServices& services) override;

    PanelServices* services() const { return services_; }

private:
    // Runs a call into the module's code; a fault inside that code ends it
    // as the emulated runtime ends it, with a ModuleFault naming the callee.
    template <typename Call> auto call(const char* kind, Address at, Call run) -> decltype(run())
    {
        CallingModule calling(this);
        FaultGuard guard(FaultGuard::Leave::in_code, kind, at, path_, code_);
        if (sigsetjmp(guard.landing, 0) != 0) throw ModuleFault(std::string(kind) + " " + hex_address(at) + " " + guard.fault());
        return run();
    }

    // Whether the bytes lie in memory known to be there: the library's own
    // segments or a block the host allocated. Only other bytes need trying.
    bool known(Address at, std::size_t size) const
    {
        if (size > UINTPTR_MAX - at) return false;
        const Address end = at + size;
        for (const MemoryRange& range : loaded_) {
            if (at >= range.start && end <= range.end) return true;
        }
        auto block = blocks_.upper_bound(pointer_to(at));
        if (block == blocks_.begin()) return false;
        --block;
        const Address start = address_of(block->first);
        return end <= start + block->second;
    }

    // An unbounded read is a text's: up to its end, found under the guard.
    std::span<const unsigned char> text_bytes(Address at) const
    {
        FaultGuard guard(FaultGuard::Leave::always, "read", at, path_);
        if (sigsetjmp(guard.landing, 0) != 0) return {};
        return win32::this_process_bytes(at, std::string_view::npos);
    }

    static unsigned char* pointer_to(Address at)
    {
        return reinterpret_cast<unsigned char*>(static_cast<std::uintptr_t>(at));
    }

    // How many of the `size` bytes at `at` lie in pages that can be read
    // (and written back, when `writing`): each page is touched once under a
    // fault guard. A text's bytes are asked for up to its longest, so the
    // pages past its end may be the sanitizer's: the probe is not its read.
    __attribute__((no_sanitize_address)) std::size_t tried_pages(Address at, std::size_t size, bool writing) const
    {
        constexpr Address page = 4096;
        const Address end = size > UINTPTR_MAX - at ? UINTPTR_MAX : at + size;
        volatile Address reached = at;
        FaultGuard guard(FaultGuard::Leave::always, writing ? "write" : "read", at, path_);
        if (sigsetjmp(guard.landing, 0) != 0) return reached - at;
        while (reached < end) {
            volatile unsigned char* byte = pointer_to(reached);
            const unsigned char value = *byte;
            if (writing) *byte = value;
            reached = std::min(end, (reached / page + 1) * page);
        }
        return size;
    }

    std::string path_;
    void* library_;
    std::vector<MemoryRange> code_;
    std::vector<MemoryRange> loaded_;
    std::vector<MemoryRange> read_only_;
    std::map<void*, std::size_t> blocks_;  // by start: its size
    PanelServices* services_ = nullptr;
};

// --- Service entries ---------------------------------------------------------
// Each slot's entry takes its arguments in the form the module calls it with
// and hands them on as addresses.

template <std::uint32_t Slot, typename... Arguments> std::uint32_t service_entry(Arguments... arguments)
{
    const std::array<Address, sizeof...(Arguments)> words = {static_cast<Address>(arguments)...};
    return calling_module->services()->call(*calling_module, Slot, words);
}

template <std::uint32_t Slot> std::uint32_t element_list_entry(ElementHeader* root)
{
    return service_entry<Slot>(address_of(root));
}

template <std::uint32_t Slot> std::uint32_t element_list_with_argument_entry(ElementHeader* root, std::uint32_t argument)
{
    return service_entry<Slot>(address_of(root), argument);
}

std::uint32_t lookup_entry(ModuleVariable* variable)
{
    return service_entry<slot_lookup_variable>(address_of(variable));
}

template <std::uint32_t Slot> void unoffered_entry()
{
    service_entry<Slot>();
}

template <typename Form> ServiceEntry entry(Form function)
{
    return reinterpret_cast<ServiceEntry>(function);
}

template <std::size_t... Slot>
std::array<ServiceEntry, sizeof...(Slot)> unoffered_table(std::index_sequence<Slot...>)
{
    return {entry(&unoffered_entry<Slot>)...};
}

std::array<ServiceEntry, PanelServices::slot_count> make_table()
{
    auto table = unoffered_table(std::make_index_sequence<PanelServices::slot_count>());
    table[24] = entry(&element_list_entry<24>);
    table[25] = entry(&element_list_with_argument_entry<25>);
    table[26] = entry(&element_list_entry<26>);
    table[27] = entry(&element_list_entry<27>);
    table[28] = entry(&element_list_with_argument_entry<28>);
    table[29] = entry(&element_list_entry<29>);
    table[30] = entry(&element_list_entry<30>);
    table[31] = entry(&element_list_entry<31>);
    table[slot_toggle_panel_window] = entry(&service_entry<slot_toggle_panel_window, std::uint32_t>);
    table[slot_trigger_key_event] = entry(&service_entry<slot_trigger_key_event, std::uint32_t, std::uint32_t>);
    table[slot_lookup_variable] = entry(&lookup_entry);
    return table;
}

const std::array<ServiceEntry, PanelServices::slot_count> service_entries = make_table();

Address NativeModule::service_table(PanelServices& services)
{
    services_ = &services;
    return address_of(service_entries.data());
}

}  // namespace

std::unique_ptr<ModuleBackend> load_native_module(const std::string& path)
{
    void* library = nullptr;
    {
        const FaultGuard guard(FaultGuard::Leave::never, "load", 0, path);
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!library) {
        // The loader's reason names the file itself, most of the time.
        std::string reason = dlerror();
        if (reason.starts_with(path + ": ")) reason.erase(0, path.size() + 2);
        throw ModuleFault(path + ": cannot load: " + reason);
    }
    return std::make_unique<NativeModule>(path, library);
}

}  // namespace host
