#pragma once

// The click of the sound-bearing switches: one PCM clip from the module's
// own resources (type "WAVE", id 10), copied into a DirectSound buffer at a
// switch's set-up and played at each click.
//
// Each switch keeps its own device and buffer in a pair of slots; the
// operations fill and empty those slots. The first failure of any sound
// step switches the sound off for every switch for as long as the module
// stays loaded. Nothing is reported: a switch works the same without sound.

#include "win32/api.h"

// The host's main window, or null.
HWND find_host_window();

// A device at the normal cooperative level for `window` into the slot: 1,
// or 0 with the slot empty.
int create_sound_device(HWND window, LPDIRECTSOUND* sound_device);

// The clip `resource_id` of `module` copied into a new buffer of the device
// into the buffer slot: the clip's length in bytes, or 0 with the slot
// empty. `window` is not used.
DWORD load_click_sound(HWND window, LPDIRECTSOUND* sound_device, LPDIRECTSOUNDBUFFER* click_buffer, WORD resource_id,
                       HINSTANCE module);

// Plays the buffer in the slot once (`play_flags` 0): 1, or 0 when nothing played.
int play_click_sound(LPDIRECTSOUNDBUFFER* click_buffer, DWORD play_flags);

// Releases the object in the slot, if any, and empties the slot.
void release_sound_object(LPDIRECTSOUND* sound_device);
void release_sound_object(LPDIRECTSOUNDBUFFER* click_buffer);
