#pragma once

// Where the fields of the Windows records that our functions read and write
// lie in the caller's memory, in a 32-bit caller and in a 64-bit one (byte
// offsets). The cross build checks the 32-bit rows against the real Windows
// headers, the native build the 64-bit rows against win32/api.h.

#include "win32/caller.h"

#include <cstddef>

namespace win32 {

// MMIOINFO is byte-packed, like every record of the multimedia headers.
struct MmioInfoFields {
    std::size_t size;
    std::size_t io_proc_code;   // fccIOProc
    std::size_t io_proc;        // pIOProc
    std::size_t error;          // wErrorRet
    std::size_t buffer_length;  // cchBuffer
    std::size_t buffer;         // pchBuffer
};
constexpr MmioInfoFields mmioinfo_32 = {.size = 72, .io_proc_code = 4, .io_proc = 8, .error = 12, .buffer_length = 20, .buffer = 24};
constexpr MmioInfoFields mmioinfo_64 = {.size = 100, .io_proc_code = 4, .io_proc = 8, .error = 16, .buffer_length = 28, .buffer = 32};

struct BufferDescFields {
    std::size_t size;
    std::size_t flags;
    std::size_t bytes;
    std::size_t reserved;
    std::size_t format;     // lpwfxFormat
    std::size_t algorithm;  // guid3DAlgorithm
};
constexpr BufferDescFields dsbufferdesc_32 = {.size = 36, .flags = 4, .bytes = 8, .reserved = 12, .format = 16, .algorithm = 20};
constexpr BufferDescFields dsbufferdesc_64 = {.size = 40, .flags = 4, .bytes = 8, .reserved = 12, .format = 16, .algorithm = 24};

inline const MmioInfoFields& mmioinfo_fields(const Caller& caller)
{
    return caller.pointer_size() == 4 ? mmioinfo_32 : mmioinfo_64;
}

inline const BufferDescFields& dsbufferdesc_fields(const Caller& caller)
{
    return caller.pointer_size() == 4 ? dsbufferdesc_32 : dsbufferdesc_64;
}

// The same at every pointer size.
namespace mmckinfo {
constexpr std::size_t size = 20;
constexpr std::size_t id = 0, chunk_size = 4, form_type = 8, data_offset = 12, flags = 16;
}  // namespace mmckinfo

namespace waveformatex {
constexpr std::size_t pcm_size = 16;  // what a PCM format needs: all but cbSize
constexpr std::size_t size = 18;
constexpr std::size_t format_tag = 0, channels = 2, samples_per_second = 4, bytes_per_second = 8, block_align = 12,
                      bits_per_sample = 14, extra_size = 16;
}  // namespace waveformatex

constexpr std::size_t guid_size = 16;

}  // namespace win32
