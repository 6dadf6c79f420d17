// A module's resources, found through the caller (a Windows module's
// resource section, or the table of a module built for this machine). Of a
// resource held in several languages, the process's user interface language
// picks one as Windows does.
// LoadResource hands back the resource's own bytes, which LockResource
// passes on; FreeResource has nothing to free, as in 32-bit Windows.

#include "frame/resources.h"
#include "win32/api.h"
#include "win32/environment.h"
#include "win32/functions.h"
#include "win32/record.h"

#include <algorithm>
#include <charconv>

namespace win32 {
namespace {

constexpr std::size_t longest_resource_name = 255;

// Language ids without a language: neutral, the user's default and the
// system's default.
constexpr std::uint16_t language_neutral = 0x0000;
constexpr std::uint16_t language_user_default = 0x0400;
constexpr std::uint16_t language_system_default = 0x0800;

// A resource name or type as FindResourceA takes it: an integer id made by
// MAKEINTRESOURCE (below 0x10000), "#10", or a name. Our modules number
// every resource; the one type known by name is "WAVE" (any case). The text
// is how the record shows it.
struct ResourceKey {
    std::optional<std::uint32_t> number;
    std::string text;
    bool readable = true;
};

ResourceKey resource_key(Caller& caller, Address at, bool is_type)
{
    if (at < 0x10000) return {static_cast<std::uint32_t>(at), std::to_string(at)};
    const std::optional<std::string> name = caller.try_text(at, longest_resource_name);
    if (!name) return {std::nullopt, "unreadable", false};
    ResourceKey key = {std::nullopt, in_quotes(name)};
    std::uint32_t number = 0;
    const char* end = name->data() + name->size();
    if (name->size() > 1 && (*name)[0] == '#' && std::from_chars(name->data() + 1, end, number).ptr == end) {
        key.number = number;
    } else if (is_type && same_ignoring_case(*name, "WAVE")) {
        key.number = resource_type_wave;
    }
    return key;
}

FoundResource* found_resource(Caller& caller, Handle resource)
{
    auto& found = environment().resources;
    const auto at = std::ranges::find_if(found, [&](const FoundResource& r) { return r.space == &caller && r.handle == resource; });
    return at == found.end() ? nullptr : &*at;
}

FoundResource* loaded_resource(Caller& caller, Address loaded)
{
    auto& found = environment().resources;
    const auto at = std::ranges::find_if(found, [&](const FoundResource& r) { return r.space == &caller && loaded != 0 && r.at == loaded; });
    return at == found.end() ? nullptr : &*at;
}

}  // namespace

// Windows NT's order for every resource but strings: neutral, the thread's
// language, US English, the user's default, any other language in directory
// order, and last the system's default.
std::optional<std::uint16_t> resource_language(std::span<const std::uint16_t> languages, std::uint16_t ui_language)
{
    for (const std::uint16_t wanted : {language_neutral, ui_language, std::uint16_t{frame::language_us_english},
                                       language_user_default}) {
        if (std::ranges::find(languages, wanted) != languages.end()) return wanted;
    }
    const auto other = std::ranges::find_if(languages, [](std::uint16_t l) { return l != language_system_default; });
    if (other != languages.end()) return *other;
    if (!languages.empty()) return language_system_default;
    return std::nullopt;
}

// The same resource gives the same handle every time, as Windows' handles
// into the resource directory do.
Handle find_resource_a(Caller& caller, Address module, Address name, Address type)
{
    const ResourceKey id = resource_key(caller, name, false);
    const ResourceKey kind = resource_key(caller, type, true);
    Call call("FindResourceA", id.text + ", " + kind.text);
    if (!id.readable || !kind.readable) return call.fails(Handle{0}, "NULL", ERROR_NOACCESS);
    if (call.switched_to_fail()) return call.fails(Handle{0}, "NULL", ERROR_RESOURCE_NAME_NOT_FOUND);
    if (!kind.number || !caller.has_resource_type(module, *kind.number)) {
        return call.fails(Handle{0}, "NULL", ERROR_RESOURCE_TYPE_NOT_FOUND);
    }
    const std::optional<Caller::Resource> bytes = id.number ? caller.find_resource(module, *kind.number, *id.number) : std::nullopt;
    if (!bytes) return call.fails(Handle{0}, "NULL", ERROR_RESOURCE_NAME_NOT_FOUND);

    auto& found = environment().resources;
    auto known = std::ranges::find_if(found, [&](const FoundResource& r) {
        return r.space == &caller && r.module == module && r.type == *kind.number && r.id == *id.number &&
               r.at == bytes->at;
    });
    if (known == found.end()) {
        found.push_back({&caller, environment().new_handle(), module, *kind.number, *id.number, bytes->at, bytes->size});
        known = found.end() - 1;
    }
    return call.returns(known->handle, hex(known->handle), text("%u bytes", known->size));
}

Address load_resource(Caller& caller, Address, Handle resource)
{
    Call call("LoadResource", handle(resource));
    const FoundResource* found = found_resource(caller, resource);
    if (!found) return call.fails(Address{0}, "NULL", ERROR_INVALID_HANDLE);
    if (call.switched_to_fail()) return call.fails(Address{0}, "NULL", ERROR_NOT_ENOUGH_MEMORY);
    return call.returns(found->at, "ptr");
}

// Only what LoadResource handed out is locked; anything else gives NULL.
Address lock_resource(Caller& caller, Address loaded)
{
    Call call("LockResource", pointer(loaded));
    const FoundResource* found = loaded_resource(caller, loaded);
    if (!found || call.switched_to_fail()) return call.returns(Address{0}, "NULL");
    return call.returns(found->at, "ptr");
}

std::uint32_t sizeof_resource(Caller& caller, Address, Handle resource)
{
    Call call("SizeofResource", handle(resource));
    const FoundResource* found = found_resource(caller, resource);
    if (!found || call.switched_to_fail()) return call.fails(0u, "0", ERROR_INVALID_HANDLE);
    return call.returns(found->size, text("%u", found->size));
}

// FALSE is success here.
std::int32_t free_resource(Caller& caller, Address loaded)
{
    Call call("FreeResource", pointer(loaded));
    if (call.switched_to_fail() || !loaded_resource(caller, loaded)) return call.returns(1u, "TRUE");
    return call.returns(0u, "FALSE");
}

}  // namespace win32
