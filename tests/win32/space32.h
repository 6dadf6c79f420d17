#pragma once

// A 32-bit caller over a block of bytes, as the emulator gives one: its
// addresses start at `base`, and nothing outside the block is its memory.
// Tests call our functions through the registry with it, word by word.

#include "win32/caller.h"
#include "win32/registry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <vector>

class Space32 final : public win32::Caller {
public:
    static constexpr win32::Address base = 0x00400000;
    static constexpr win32::Address module = 0x10000000;

    explicit Space32(std::size_t size = 1 << 20) : memory_(size) {}

    std::size_t pointer_size() const override { return 4; }

    std::span<const unsigned char> readable(win32::Address at, std::size_t most) const override
    {
        if (at < base || at - base >= memory_.size()) return {};
        return {memory_.data() + (at - base), std::min(most, memory_.size() - (at - base))};
    }

    unsigned char* writable(win32::Address at, std::size_t size) override
    {
        if (at < base || at - base > memory_.size() || size > memory_.size() - (at - base)) return nullptr;
        return memory_.data() + (at - base);
    }

    win32::Address allocate(std::size_t size) override
    {
        const win32::Address at = reserve(size);
        if (at) live_.insert(at);
        return at;
    }

    void release(win32::Address at) override { live_.erase(at); }

    std::optional<Resource> find_resource(win32::Address from, std::uint32_t type, std::uint32_t id) override
    {
        const auto found = resources_.find({type, id});
        if (from != module || found == resources_.end()) return std::nullopt;
        return found->second;
    }

    bool has_resource_type(win32::Address from, std::uint32_t type) override
    {
        return from == module && std::ranges::any_of(resources_, [&](const auto& r) { return r.first.first == type; });
    }

    win32::Address method_table(win32::Interface kind) override { return kind == win32::Interface::direct_sound ? 0x7000 : 0x7100; }

    // Test data in the caller's memory, not counted as allocated.
    win32::Address put(std::span<const unsigned char> data)
    {
        const win32::Address at = reserve(data.size());
        std::memcpy(writable(at, data.size()), data.data(), data.size());
        return at;
    }
    win32::Address put_text(const std::string& text) { return put({reinterpret_cast<const unsigned char*>(text.c_str()), text.size() + 1}); }
    win32::Address reserve(std::size_t size)
    {
        const std::size_t at = (next_ + 7) & ~std::size_t{7};
        if (size > memory_.size() - at) return 0;
        next_ = at + (size ? size : 1);
        std::memset(memory_.data() + at, 0, size);
        return base + at;
    }

    void add_resource(std::uint32_t type, std::uint32_t id, std::span<const unsigned char> data)
    {
        resources_[{type, id}] = {put(data), static_cast<std::uint32_t>(data.size())};
    }

    std::uint32_t u32(win32::Address at)
    {
        std::uint32_t value = 0;
        std::memcpy(&value, writable(at, 4), 4);
        return value;
    }

    std::size_t allocations() const { return live_.size(); }

private:
    std::vector<unsigned char> memory_;
    std::size_t next_ = 0;
    std::set<win32::Address> live_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, Resource> resources_;
};

// The words of one call, as the caller pushed them.
class Words final : public win32::Arguments {
public:
    Words(std::initializer_list<std::uint64_t> words) : words_(words) {}
    std::uint32_t word(std::size_t index) const override
    {
        return index < words_.size() ? static_cast<std::uint32_t>(words_[index]) : 0;
    }
    std::size_t size() const { return words_.size(); }

private:
    std::vector<std::uint64_t> words_;
};

// Calls a shared function by DLL and name through its registry entry,
// checking that the caller pushed as many words as the entry pops.
inline std::uint64_t call32(Space32& space, std::string_view name, const Words& words)
{
    for (const win32::Function& function : win32::shared_functions()) {
        if (function.name != name) continue;
        if (function.argument_words != words.size()) throw std::logic_error("wrong number of words for " + std::string(name));
        return function.call(space, words).integer;
    }
    throw std::logic_error("no function " + std::string(name));
}

// Calls a method by its index in the interface's method table.
inline std::uint64_t method32(Space32& space, win32::Interface kind, std::string_view name, const Words& words)
{
    for (const win32::Method& method : win32::methods(kind)) {
        if (method.name != name) continue;
        if (method.argument_words != words.size()) throw std::logic_error("wrong number of words for " + std::string(name));
        return method.call(space, words).integer;
    }
    throw std::logic_error("no method " + std::string(name));
}
