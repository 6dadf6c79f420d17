// Compiled by the cross build only: the 32-bit rows of the record layouts
// that our Windows functions read, against the Windows headers themselves.

#include "win32/api.h"
#include "win32/layouts.h"

#include <cstddef>

using namespace win32;

static_assert(sizeof(MMIOINFO) == mmioinfo_32.size && offsetof(MMIOINFO, fccIOProc) == mmioinfo_32.io_proc_code &&
              offsetof(MMIOINFO, pIOProc) == mmioinfo_32.io_proc && offsetof(MMIOINFO, wErrorRet) == mmioinfo_32.error &&
              offsetof(MMIOINFO, cchBuffer) == mmioinfo_32.buffer_length && offsetof(MMIOINFO, pchBuffer) == mmioinfo_32.buffer);
static_assert(sizeof(DSBUFFERDESC) == dsbufferdesc_32.size && offsetof(DSBUFFERDESC, dwFlags) == dsbufferdesc_32.flags &&
              offsetof(DSBUFFERDESC, dwBufferBytes) == dsbufferdesc_32.bytes &&
              offsetof(DSBUFFERDESC, dwReserved) == dsbufferdesc_32.reserved &&
              offsetof(DSBUFFERDESC, lpwfxFormat) == dsbufferdesc_32.format &&
              offsetof(DSBUFFERDESC, guid3DAlgorithm) == dsbufferdesc_32.algorithm);
static_assert(sizeof(MMCKINFO) == mmckinfo::size && offsetof(MMCKINFO, dwDataOffset) == mmckinfo::data_offset);
static_assert(sizeof(WAVEFORMATEX) == waveformatex::size && offsetof(WAVEFORMATEX, cbSize) == waveformatex::extra_size);
static_assert(sizeof(GUID) == guid_size);
