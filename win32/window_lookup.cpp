// FindWindowA over the top-level windows that a test or the host creates in
// the environment, newest first as in the Z order. Class names and titles
// match without regard to case; a null one matches every window. No window
// class is registered here, so a class atom matches nothing.

#include "win32/api.h"
#include "win32/environment.h"
#include "win32/functions.h"
#include "win32/record.h"

#include <algorithm>

namespace win32 {
namespace {

constexpr std::size_t longest_class_name = 256;
constexpr std::size_t longest_title = 4096;

// What a FindWindowA argument asks for: any window (null), a text, nothing
// that can match (an atom), or unreadable memory.
struct Wanted {
    bool any = false;
    std::optional<std::string> text;
    std::string shown;
};

Wanted wanted(Caller& caller, Address at, std::size_t longest)
{
    if (at == 0) return {.any = true, .shown = "NULL"};
    if (at < 0x10000) return {.shown = text("atom %u", static_cast<unsigned>(at))};
    Wanted want = {.text = caller.try_text(at, longest)};
    want.shown = in_quotes(want.text);
    return want;
}

bool matches(const Wanted& want, const std::string& value)
{
    return want.any || (want.text && same_ignoring_case(*want.text, value));
}

}  // namespace

Handle find_window_a(Caller& caller, Address class_name, Address title)
{
    const Wanted window_class = wanted(caller, class_name, longest_class_name);
    const Wanted window_title = wanted(caller, title, longest_title);
    Call call("FindWindowA", window_class.shown + ", " + window_title.shown);
    const bool unreadable = (class_name >= 0x10000 && !window_class.text) || (title >= 0x10000 && !window_title.text);
    if (unreadable) return call.fails(Handle{0}, "NULL", ERROR_NOACCESS);
    const auto& windows = environment().windows;
    const auto found = std::ranges::find_if(windows, [&](const Window& w) {
        return matches(window_class, w.class_name) && matches(window_title, w.title);
    });
    if (found == windows.end() || call.switched_to_fail()) return call.fails(Handle{0}, "NULL", ERROR_FILE_NOT_FOUND);
    return call.returns(found->handle, hex(found->handle));
}

}  // namespace win32
