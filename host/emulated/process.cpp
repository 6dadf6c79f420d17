#include "host/emulated/process.h"

#include "host/emulated/text_stream.h"
#include "host/model/module_space.h"

#include <algorithm>
#include <cstring>

namespace host::emulated {

RuntimeState::RuntimeState() = default;
RuntimeState::~RuntimeState() = default;

Process::Process() : heap_(place::heap_start, place::heap_end - place::heap_start), imports_(*this)
{
    memory().map(place::heap_start, place::heap_end - place::heap_start, page_read_write,
                  Memory::Kind::private_memory);
}

Process::~Process() = default;

void Process::set_module(const PeImage& image, Address base, std::string file_name)
{
    image_ = &image;
    module_base_ = base;
    module_file_name_ = std::move(file_name);
}

Address Process::lasting_text(std::string_view text)
{
    if (const auto known = lasting_texts_.find(text); known != lasting_texts_.end()) return known->second;
    const Address at = static_cast<Address>(allocate(text.size() + 1));
    if (at == 0) throw ModuleFault("the process heap is full");
    std::memcpy(memory().bytes(at, text.size()), text.data(), text.size());
    lasting_texts_.emplace(std::string(text), at);
    return at;
}

std::span<const unsigned char> Process::readable(win32::Address at, std::size_t most) const
{
    if (at == 0 || at > 0xFFFFFFFF) return {};
    const std::span<const unsigned char> run = memory().bytes_from(static_cast<Address>(at));
    return run.first(std::min(most, run.size()));
}

unsigned char* Process::writable(win32::Address at, std::size_t size)
{
    if (at == 0 || at > 0xFFFFFFFF) return nullptr;
    return memory().writable_bytes(static_cast<Address>(at), size);
}

win32::Address Process::allocate(std::size_t size)
{
    if (size > 0xFFFFFFFF) return 0;
    const auto at = heap_.allocate(static_cast<std::uint32_t>(size));
    if (!at) return 0;
    std::memset(memory().bytes(*at, size), 0, size);
    return *at;
}

void Process::release(win32::Address at)
{
    if (at <= 0xFFFFFFFF) heap_.release(static_cast<Address>(at));
}

std::optional<win32::Caller::Resource> Process::find_resource(win32::Address module, std::uint32_t type,
                                                              std::uint32_t id)
{
    if (!image_ || module != module_base_) return std::nullopt;
    const auto found = image_->resource(type, id);
    if (!found) return std::nullopt;
    return Resource{.at = module_base_ + found->start, .size = found->size};
}

bool Process::has_resource_type(win32::Address module, std::uint32_t type)
{
    return image_ && module == module_base_ && image_->has_resource_type(type);
}

win32::Address Process::method_table(win32::Interface kind)
{
    if (const auto known = method_tables_.find(kind); known != method_tables_.end()) return known->second;
    const std::span<const win32::Method> methods = win32::methods(kind);
    const Address table = static_cast<Address>(allocate(4 * std::max<std::size_t>(methods.size(), 1)));
    if (table == 0) throw ModuleFault("the process heap is full");
    for (std::size_t i = 0; i < methods.size(); ++i) {
        const win32::Method& method = methods[i];
        const Address entry = machine_.add_stub(
            method.name, win32::Convention::stdcall, method.argument_words,
            [&method, this](const win32::Arguments& arguments) { return method.call(*this, arguments); });
        write_u32(table + 4 * static_cast<Address>(i), entry);
    }
    method_tables_.emplace(kind, table);
    return table;
}

Process& process_of(win32::Caller& caller)
{
    return static_cast<Process&>(caller);
}

}  // namespace host::emulated
