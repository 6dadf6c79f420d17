#pragma once

// The bytes of one module's address space, as the host, our Windows
// functions and the emulated runtime reach them: one vocabulary over two
// primitives that each kind of space gives (a loaded module, an emulated
// process, a module file read without loading it, this process).
//
// Every access comes in two forms. The plain form throws ModuleFault naming
// the access, as the module itself would crash; the host and the emulated
// runtime use it. The try_ form answers nullopt or false, as our Windows
// functions do when a module hands them a bad pointer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace win32 {

// An address in a module's address space.
using Address = std::uint64_t;

// A memory access or call that went wrong inside a module, with a one-line
// reason ("read of 4 bytes at 0x8 outside the module's memory").
class ModuleFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "0x62001230", for messages.
std::string hex_address(Address at);

// The bytes of this process's own memory, for a space whose addresses are
// plain pointers (a module built for this machine): they cannot be checked,
// only trusted. An unbounded request reaches to the first zero byte.
std::span<const unsigned char> this_process_bytes(Address at, std::size_t most);

class AddressSpace {
public:
    virtual ~AddressSpace() = default;

    // Bytes in one of the space's addresses: 4 or 8.
    virtual std::size_t pointer_size() const = 0;

    // Up to `most` bytes from `at` that lie in the space's memory without a
    // gap: fewer where its memory ends, none where `at` lies outside it
    // (address 0 always does).
    virtual std::span<const unsigned char> readable(Address at, std::size_t most) const = 0;
    // The `size` bytes at `at` when all of them lie in memory that may be
    // written; null otherwise.
    virtual unsigned char* writable(Address at, std::size_t size) = 0;

    const unsigned char* read_bytes(Address at, std::size_t size) const;
    unsigned char* write_bytes(Address at, std::size_t size);
    void read(Address at, void* out, std::size_t size) const;
    void write(Address at, const void* in, std::size_t size);

    std::uint32_t read_u32(Address at) const { return read_value<std::uint32_t>(at); }
    std::int32_t read_i32(Address at) const { return read_value<std::int32_t>(at); }
    float read_f32(Address at) const { return read_value<float>(at); }
    double read_f64(Address at) const { return read_value<double>(at); }
    Address read_address(Address at) const;  // pointer_size() bytes
    void write_u32(Address at, std::uint32_t value) { write(at, &value, sizeof value); }
    void write_f64(Address at, double value) { write(at, &value, sizeof value); }
    void write_address(Address at, Address value);

    // A zero-terminated text without its terminator, cut to `longest`
    // characters; it must end, or reach `longest`, within the memory.
    std::string_view text(Address at, std::size_t longest = std::string_view::npos) const;
    std::u16string wide_text(Address at) const;

    // The `size` bytes at `at`, or null.
    const unsigned char* try_read_bytes(Address at, std::size_t size) const;
    unsigned char* try_write_bytes(Address at, std::size_t size) { return writable(at, size); }
    std::optional<std::uint32_t> try_read_u32(Address at) const;
    std::optional<Address> try_read_address(Address at) const;
    bool try_write_u32(Address at, std::uint32_t value);
    bool try_write_address(Address at, Address value);
    // nullopt when the text has no end within `longest` characters, or runs
    // out of the memory before.
    std::optional<std::string> try_text(Address at, std::size_t longest) const;

protected:
    // Why the write of these bytes is refused: outside the memory, or into
    // read-only memory (where a space may say which part of it).
    virtual std::string refused_write(Address at, std::size_t size) const;

private:
    template <typename Value> Value read_value(Address at) const
    {
        Value value;
        read(at, &value, sizeof value);
        return value;
    }
};

}  // namespace win32
