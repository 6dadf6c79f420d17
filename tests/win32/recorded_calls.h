#pragma once

// The record of our Windows functions' calls, read by function.

#include "win32/environment.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What each call of `function` was given and answered, in call order.
inline std::vector<std::string> details(std::string_view function)
{
    std::vector<std::string> found;
    for (const win32::RecordedCall& call : win32::environment().calls) {
        if (call.function == function) found.push_back(call.detail);
    }
    return found;
}

// Sounds played: the buffer's Play calls that succeeded.
inline std::size_t plays_heard()
{
    return std::ranges::count_if(details("IDirectSoundBuffer::Play"),
                                 [](const std::string& detail) { return detail.ends_with("-> 0x0"); });
}
