#pragma once

// A round instrument built the way most dials are: a face at the bottom,
// needles over it one above the other, and a bezel or cover on top, each
// element the single following element of the one below it. A family gives
// one row per layer and gets the gauge's element records.

#include "frame/records.h"

#include <cstddef>
#include <span>

namespace frame {

inline constexpr std::uint32_t dial_face_flags = 0x4003;
inline constexpr std::uint32_t dial_needle_flags = 0x4083;
inline constexpr std::uint32_t dial_cover_flags = 0x3;

// One needle as the instruments' tables give it.
struct DialNeedle {
    std::uint32_t bitmap;
    Point position;  // the face pixel it turns about
    Point pivot;     // its own pixel that lies there
    std::uint32_t token;  // 0: none, the callback alone drives it
    std::span<NonlinearityEntry> table;
    FailureBinding* failures;
    ValueCallback callback = nullptr;
};

// The layers from the bottom up.
template <std::size_t Needles> struct DialLayers {
    std::uint32_t face;
    DialNeedle needles[Needles];
    std::uint32_t cover;
};

template <std::size_t Needles> struct Dial {
    StaticImage face;
    Needle needles[Needles];
    StaticImage cover;
    ElementHeader* root[1];
    ElementHeader* over[Needles + 1][2];  // what lies over the face, then over each needle
};

constexpr StaticImage dial_image(Gauge<800>& gauge, std::uint32_t bitmap, std::uint32_t flags,
                                 ElementHeader** following)
{
    return {
        .header = {
            .kind = ElementKind::static_image,
            .bitmap_id = bitmap,
            .position = {0, 0},
            .owner = &gauge.header,
            .following = following,
            .image_flags = flags,
        },
    };
}

constexpr Needle dial_needle(Gauge<800>& gauge, const DialNeedle& needle, ElementHeader** following)
{
    return {
        .header = {
            .kind = ElementKind::needle,
            .bitmap_id = needle.bitmap,
            .position = needle.position,
            .pivot = needle.pivot,
            .owner = &gauge.header,
            .following = following,
            .failures = needle.failures,
            .image_flags = dial_needle_flags,
        },
        .source = {.token = needle.token},
        .table = needle.table.data(),
        .table_entries = static_cast<std::uint32_t>(needle.table.size()),
        .callback = needle.callback,
    };
}

template <std::size_t Needles>
constexpr Dial<Needles> dial(Gauge<800>& gauge, Dial<Needles>& self, const DialLayers<Needles>& layers)
{
    Dial<Needles> records = {};
    records.face = dial_image(gauge, layers.face, dial_face_flags, self.over[0]);
    for (std::size_t i = 0; i < Needles; ++i) {
        records.needles[i] = dial_needle(gauge, layers.needles[i], self.over[i + 1]);
        records.over[i][0] = &self.needles[i].header;
    }
    records.over[Needles][0] = &self.cover.header;
    records.cover = dial_image(gauge, layers.cover, dial_cover_flags, nullptr);
    records.root[0] = &self.face.header;
    return records;
}

}  // namespace frame
