#pragma once

// RIFF files built chunk by chunk: the "WAVE" clips that the multimedia file
// functions read, whole or broken on purpose.

#include "win32/api.h"

#include <cstdint>
#include <optional>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline void put32(Bytes& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(value >> shift));
}

inline void put16(Bytes& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<unsigned char>(value));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}

inline void put_tag(Bytes& bytes, const char* tag)
{
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(tag[i]));
}

inline Bytes chunk(const char* id, const Bytes& data, std::uint32_t size)
{
    Bytes out;
    put_tag(out, id);
    put32(out, size);
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2) out.push_back(0);
    return out;
}

inline Bytes chunk(const char* id, const Bytes& data)
{
    return chunk(id, data, static_cast<std::uint32_t>(data.size()));
}

inline Bytes pcm_format()
{
    Bytes out;
    put16(out, WAVE_FORMAT_PCM);
    put16(out, 1);
    put32(out, 22050);
    put32(out, 44100);
    put16(out, 2);
    put16(out, 16);
    return out;
}

inline const Bytes samples = {1, 2, 3, 4, 5, 6, 7, 8};

inline Bytes riff(const char* form, const std::vector<Bytes>& chunks, std::optional<std::uint32_t> size = std::nullopt)
{
    Bytes body;
    put_tag(body, form);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes out;
    put_tag(out, "RIFF");
    put32(out, size.value_or(static_cast<std::uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A clip of 8 sample bytes, mono 16-bit at 22050 Hz, as the modules carry theirs.
inline Bytes good_clip()
{
    return riff("WAVE", {chunk("fmt ", pcm_format()), chunk("data", samples)});
}
