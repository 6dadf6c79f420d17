#pragma once

// The emulated Windows process around one module: the machine, the process
// heap, the module's image, the imports bound to our functions, and the
// state our KERNEL32 and msvcrt functions keep for it. It is the
// win32::Caller that our Windows functions see when the module calls them.

#include "host/emulated/heap.h"
#include "host/emulated/imports.h"
#include "host/emulated/machine.h"
#include "host/emulated/pe_image.h"
#include "win32/caller.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host::emulated {

class TextStream;

// What the C runtime keeps for the process.
struct RuntimeState {
    RuntimeState();
    ~RuntimeState();

    Address errno_cell = 0;
    Address mb_cur_max = 0;
    Address standard_streams = 0;  // _iob: stdin, stdout, stderr
    Address locale_conventions = 0;
    std::map<Address, std::unique_ptr<TextStream>> open_files;  // by FILE record
    std::vector<Address> exit_functions;                        // atexit, _onexit: run last first
    std::array<bool, 64> tls_slots_taken = {};
};

class Process final : public win32::Caller {
public:
    // Throws ModuleFault when the emulator cannot start.
    Process();
    ~Process() override;

    Machine& machine() { return machine_; }
    Memory& memory() { return machine_.memory(); }
    const Memory& memory() const { return machine_.memory(); }
    Heap& heap() { return heap_; }
    Imports& imports() { return imports_; }
    RuntimeState& runtime() { return runtime_; }

    // The module the process runs, mapped at `base`; `file_name` is how
    // GetModuleHandle finds it ("Tolvane.gau").
    void set_module(const PeImage& image, Address base, std::string file_name);
    const PeImage& image() const { return *image_; }
    Address module_base() const { return module_base_; }
    const std::string& module_file_name() const { return module_file_name_; }

    // A text that stays in the process's memory for its life, made once.
    Address lasting_text(std::string_view text);

    // --- win32::Caller ---
    // The emulator's memory: what is mapped can be read, what the page
    // protections allow written.
    std::size_t pointer_size() const override { return 4; }
    std::span<const unsigned char> readable(win32::Address at, std::size_t most) const override;
    unsigned char* writable(win32::Address at, std::size_t size) override;
    win32::Address allocate(std::size_t size) override;
    void release(win32::Address at) override;
    std::optional<Resource> find_resource(win32::Address module, std::uint32_t type, std::uint32_t id) override;
    bool has_resource_type(win32::Address module, std::uint32_t type) override;
    win32::Address method_table(win32::Interface kind) override;

private:
    Machine machine_;
    Heap heap_;
    Imports imports_;
    RuntimeState runtime_;
    const PeImage* image_ = nullptr;
    Address module_base_ = 0;
    std::string module_file_name_;
    std::map<std::string, Address, std::less<>> lasting_texts_;
    std::map<win32::Interface, Address> method_tables_;
};

// The process behind a Caller that our emulated runtime made: our own
// functions are bound only into emulated processes.
Process& process_of(win32::Caller& caller);

}  // namespace host::emulated
