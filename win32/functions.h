#pragma once

// Our Windows functions, each written once against the caller that it
// serves: a module built for this machine calls them through the exports
// in linux_exports.cpp, a real 32-bit module through the emulator, which
// finds them in the registry (registry.h). Each takes its arguments as the
// Windows function does, pointers as addresses in the caller's memory and
// handles as handles, and returns what the Windows function returns; each
// records its call and can be switched to fail (environment.h).
//
// The argument types are the registry's word types: Address and Handle for
// pointers, handles and SIZE_T, std::uint32_t for DWORD, UINT and BOOL,
// std::int32_t for LONG. HRESULT results are std::uint32_t.

#include "win32/caller.h"

#include <cstdint>

namespace win32 {

using HResult = std::uint32_t;

// KERNEL32: resources, the module's file name, the last error
Handle find_resource_a(Caller& caller, Address module, Address name, Address type);
Address load_resource(Caller& caller, Address module, Handle resource);
Address lock_resource(Caller& caller, Address loaded);
std::uint32_t sizeof_resource(Caller& caller, Address module, Handle resource);
std::uint32_t free_resource(Caller& caller, Address loaded);
std::uint32_t get_module_file_name_a(Caller& caller, Address module, Address name, std::uint32_t size);
std::uint32_t get_last_error(Caller& caller);
void set_last_error(Caller& caller, std::uint32_t error);

// KERNEL32: global memory
Handle global_alloc(Caller& caller, std::uint32_t flags, std::uint64_t bytes);
Address global_lock(Caller& caller, Handle memory);
std::uint32_t global_unlock(Caller& caller, Handle memory);
Handle global_free(Caller& caller, Handle memory);
std::uint64_t global_size(Caller& caller, Handle memory);

// KERNEL32: files, inside the sandbox folder
Handle create_file_a(Caller& caller, Address name, std::uint32_t access, std::uint32_t share, Address security,
                     std::uint32_t disposition, std::uint32_t flags, Handle template_file);
std::uint32_t read_file(Caller& caller, Handle file, Address buffer, std::uint32_t size, Address read, Address overlapped);
std::uint32_t write_file(Caller& caller, Handle file, Address buffer, std::uint32_t size, Address written,
                         Address overlapped);
std::uint32_t flush_file_buffers(Caller& caller, Handle file);
std::uint32_t close_handle(Caller& caller, Handle object);
std::uint32_t get_file_size(Caller& caller, Handle file, Address high);
std::uint32_t set_file_pointer(Caller& caller, Handle file, std::int32_t distance, Address high, std::uint32_t method);
std::uint32_t delete_file_a(Caller& caller, Address name);
std::uint32_t move_file_a(Caller& caller, Address existing, Address new_name);
std::uint32_t move_file_ex_a(Caller& caller, Address existing, Address replacement, std::uint32_t flags);
std::uint32_t replace_file_a(Caller& caller, Address replaced, Address replacement, Address backup, std::uint32_t flags,
                             Address exclude, Address reserved);
std::uint32_t create_directory_a(Caller& caller, Address name, Address security);
std::uint32_t get_file_attributes_a(Caller& caller, Address name);
std::uint32_t set_file_attributes_a(Caller& caller, Address name, std::uint32_t attributes);

// USER32
Handle find_window_a(Caller& caller, Address class_name, Address title);

// WINMM: multimedia files on the caller's memory
Handle mmio_open_a(Caller& caller, Address name, Address info, std::uint32_t flags);
std::uint32_t mmio_descend(Caller& caller, Handle file, Address chunk, Address parent, std::uint32_t flags);
std::uint32_t mmio_ascend(Caller& caller, Handle file, Address chunk, std::uint32_t flags);
std::int32_t mmio_read(Caller& caller, Handle file, Address buffer, std::int32_t size);
std::uint32_t mmio_close(Caller& caller, Handle file, std::uint32_t flags);

// DSOUND
HResult direct_sound_create(Caller& caller, Address device, Address object, Address outer);

// IDirectSound, in method order; `self` is the object.
HResult sound_query_interface(Caller& caller, Address self, Address iid, Address object);
std::uint32_t sound_add_ref(Caller& caller, Address self);
std::uint32_t sound_release(Caller& caller, Address self);
HResult sound_create_sound_buffer(Caller& caller, Address self, Address desc, Address buffer, Address outer);
HResult sound_get_caps(Caller& caller, Address self, Address caps);
HResult sound_duplicate_sound_buffer(Caller& caller, Address self, Address original, Address duplicate);
HResult sound_set_cooperative_level(Caller& caller, Address self, Handle window, std::uint32_t level);
HResult sound_compact(Caller& caller, Address self);
HResult sound_get_speaker_config(Caller& caller, Address self, Address config);
HResult sound_set_speaker_config(Caller& caller, Address self, std::uint32_t config);
HResult sound_initialize(Caller& caller, Address self, Address device);

// IDirectSoundBuffer, in method order.
HResult buffer_query_interface(Caller& caller, Address self, Address iid, Address object);
std::uint32_t buffer_add_ref(Caller& caller, Address self);
std::uint32_t buffer_release(Caller& caller, Address self);
HResult buffer_get_caps(Caller& caller, Address self, Address caps);
HResult buffer_get_current_position(Caller& caller, Address self, Address play, Address write);
HResult buffer_get_format(Caller& caller, Address self, Address format, std::uint32_t size, Address written);
HResult buffer_get_volume(Caller& caller, Address self, Address volume);
HResult buffer_get_pan(Caller& caller, Address self, Address pan);
HResult buffer_get_frequency(Caller& caller, Address self, Address frequency);
HResult buffer_get_status(Caller& caller, Address self, Address status);
HResult buffer_initialize(Caller& caller, Address self, Address device, Address desc);
HResult buffer_lock(Caller& caller, Address self, std::uint32_t offset, std::uint32_t bytes, Address first,
                    Address first_bytes, Address second, Address second_bytes, std::uint32_t flags);
HResult buffer_play(Caller& caller, Address self, std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags);
HResult buffer_set_current_position(Caller& caller, Address self, std::uint32_t position);
HResult buffer_set_format(Caller& caller, Address self, Address format);
HResult buffer_set_volume(Caller& caller, Address self, std::int32_t volume);
HResult buffer_set_pan(Caller& caller, Address self, std::int32_t pan);
HResult buffer_set_frequency(Caller& caller, Address self, std::uint32_t frequency);
HResult buffer_stop(Caller& caller, Address self);
HResult buffer_unlock(Caller& caller, Address self, Address first, std::uint32_t first_bytes, Address second,
                      std::uint32_t second_bytes);
HResult buffer_restore(Caller& caller, Address self);

}  // namespace win32
