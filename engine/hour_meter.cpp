// Hour meter: engine hours on six counter wheels. The module adds every
// increase of the host's elapsed engine time to a total of its own, shared
// by every placement, and keeps the total between flights in the hour file
// that a placement's parameter text names: read at the install, written at
// the removal. The hour file is the only state kept from one run of the
// host to the next, so a new reading replaces the old one whole or not at
// all, and a process stopped on the way leaves one of the two readings.

#include "engine/engine.h"

#include "frame/element_access.h"
#include "frame/services.h"
#include "win32/api.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

using namespace frame;

namespace {

constexpr std::uint32_t engine_elapsed_seconds = 607;
constexpr std::uint32_t hourmeter_tooltip = 43807;

// --- Module state: one total for every placement ------------------------------

double meter_seconds = 0.0;  // the meter's total
double last_elapsed = 0.0;   // the host's elapsed time at the last install or update

// --- The hour file ------------------------------------------------------------
// "gauges\<parameter text>.fhr" below the host's current folder: one line,
// the total in hours printed with "%f", and the line end that a text-mode
// file stores on Windows.

constexpr std::size_t line_characters = 49;  // read from the first line
constexpr const char* line_end = "\r\n";
constexpr char end_of_text = 0x1A;  // Ctrl-Z: a text-mode read ends there

// The longest finite "%f" (a sign, 309 digits, a point and 6 decimals) and the line end.
constexpr std::size_t written_line_bytes = 320;

struct HourFile {
    char path[hour_file_path_bytes];
    char temporary[hour_file_path_bytes];  // the new reading is written here first
    char previous[hour_file_path_bytes];   // the old reading, while older calls replace the file
};

// "gauges\<name>.<extension>", when it fits the path buffer.
bool put_path(char (&path)[hour_file_path_bytes], const char* name, const char* extension)
{
    const int length = std::snprintf(path, hour_file_path_bytes, "gauges\\%s.%s", name, extension);
    return length >= 0 && std::size_t(length) < hour_file_path_bytes;
}

// The file a placement's parameter text names; none when hour_file_name
// says it keeps no file: the meter then counts in memory only.
std::optional<HourFile> hour_file_of(const GaugeHeader* gauge)
{
    const char* name = gauge ? gauge->parameter_text : nullptr;
    if (!name || hour_file_name(name) != HourFileName::kept) return std::nullopt;
    HourFile file;
    if (!put_path(file.path, name, "fhr") || !put_path(file.temporary, name, "tmp") ||
        !put_path(file.previous, name, "old")) {
        return std::nullopt;
    }
    return file;
}

// Seconds from the hours at the start of a line, by the standard conversion
// (0 where no number begins the line). A reading that is not finite ("nan",
// "inf", past the largest number) counts as no number: the meter could
// never count on from it.
double seconds_on(const char* line)
{
    const double seconds = std::strtod(line, nullptr) * 3600.0;
    return std::isfinite(seconds) ? seconds : 0.0;
}

HANDLE open_for_reading(const char* path)
{
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The first line, at most 49 characters of it, as a text-mode read takes
// it: a line ends at "\n", a "\r" just before the "\n" is dropped, and a
// Ctrl-Z ends the text. Every character before the line end is one byte,
// so 50 bytes hold the longest. Nothing when the file does not open or
// holds no line. A process stopped while older calls replaced the file
// leaves no hour file and the old reading in "previous", which is read then.
std::optional<double> read_seconds(const HourFile& file)
{
    HANDLE in = open_for_reading(file.path);
    if (in == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) in = open_for_reading(file.previous);
    if (in == INVALID_HANDLE_VALUE) return std::nullopt;
    char bytes[line_characters + 1];
    DWORD read = 0;
    if (!ReadFile(in, bytes, sizeof bytes, &read, nullptr)) read = 0;
    CloseHandle(in);

    char line[line_characters + 1];
    std::size_t length = 0;
    for (DWORD i = 0; i < read && length < line_characters && bytes[i] != end_of_text; ++i) {
        if (bytes[i] == '\r' && i + 1 < read && bytes[i + 1] == '\n') continue;
        line[length++] = bytes[i];
        if (bytes[i] == '\n') break;
    }
    if (length == 0) return std::nullopt;
    line[length] = '\0';
    return seconds_on(line);
}

// Where this Windows cannot replace a file in one step (MoveFileExA is not
// implemented, as on the oldest), the old reading moves to "previous" and
// the new one takes its place: a process stopped in between leaves the old
// reading there for the install to find. A read-only hour file is kept, as
// the one-step replacement keeps it, and a "previous" file beside an hour
// file is left from an earlier stop and no longer needed.
bool replace_by_older_calls(const HourFile& file)
{
    const DWORD attributes = GetFileAttributesA(file.path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
    bool moved_aside = MoveFileA(file.path, file.previous);
    if (!moved_aside && GetLastError() == ERROR_ALREADY_EXISTS) {
        DeleteFileA(file.previous);
        moved_aside = MoveFileA(file.path, file.previous);
    }
    if (!moved_aside && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    if (!MoveFileA(file.temporary, file.path)) return false;
    DeleteFileA(file.previous);
    return true;
}

// The temporary file takes the hour file's place.
bool put_in_place(const HourFile& file)
{
    if (MoveFileExA(file.temporary, file.path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    return GetLastError() == ERROR_CALL_NOT_IMPLEMENTED && replace_by_older_calls(file);
}

// The reading goes to the temporary file beside the hour file, which then
// takes the hour file's place. A failure at any point, or a stop of the
// process, leaves the old reading to be read; a temporary file that could
// not be completed or put in place is removed.
void write_seconds(const HourFile& file, double seconds)
{
    char line[written_line_bytes];
    const int length = std::snprintf(line, sizeof line, "%f%s", seconds * (1.0 / 3600.0), line_end);
    if (length < 0 || std::size_t(length) >= sizeof line) return;

    HANDLE out = CreateFileA(file.temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    const bool complete = WriteFile(out, line, DWORD(length), &written, nullptr) && written == DWORD(length) &&
                          FlushFileBuffers(out);
    const bool closed = CloseHandle(out);
    if (!complete || !closed || !put_in_place(file)) DeleteFileA(file.temporary);
}

// --- Services -----------------------------------------------------------------

// Time the host counted before the gauge existed is never added; a
// readable hour file with a first line replaces the total.
void install(const GaugeHeader* gauge)
{
    last_elapsed = lookup_number(engine_elapsed_seconds);
    const std::optional<HourFile> file = hour_file_of(gauge);
    if (!file) return;
    if (const std::optional<double> seconds = read_seconds(*file)) meter_seconds = *seconds;
}

// Adds what the host's counter advanced by. A counter that stands, falls
// (the host started it again) or has no value adds nothing, and counting
// goes on from its new value. An increase that would carry the total past
// the largest number is not added.
void count_elapsed()
{
    const double elapsed = lookup_number(engine_elapsed_seconds);
    const double total = meter_seconds + (elapsed - last_elapsed);
    if (elapsed > last_elapsed && std::isfinite(total)) meter_seconds = total;
    last_elapsed = elapsed;
}

void store(const GaugeHeader* gauge)
{
    if (const std::optional<HourFile> file = hour_file_of(gauge)) write_seconds(*file, meter_seconds);
}

void GAUGE_CALL hourmeter_service(GaugeHeader* gauge, std::uint32_t service, std::uintptr_t)
{
    switch (service) {
    case service_set_up: install(gauge); break;
    case service_update: count_elapsed(); break;
    case service_discard: store(gauge); break;
    }
}

// --- Wheels -------------------------------------------------------------------

// A wheel rolls to its next digit over the last 36 seconds before it.
constexpr double rolling_seconds = 36;

// One routine for all six wheels, told apart by their y maximum: ten steps
// of the wheel, one cell of its strip each. The rightmost wheel's step is
// 36 seconds, so it always rolls. The place within one turn is the exact
// remainder, which lies within the turn for every total: the total less
// its whole turns computed in floating point strays ever further once the
// total passes 2^53 seconds.
double GAUGE_CALL hour_wheel_value(ElementHeader* element)
{
    const double step = element_as<MovingImage>(element).y.maximum * 0.1;
    const double turn = step * 10;
    const double remainder = std::fmod(meter_seconds, turn);
    const double within_turn = remainder < 0 ? remainder + turn : remainder;
    const double digit_below = std::floor(within_turn / step) * step;
    const double digit_above = std::ceil(within_turn / step) * step;
    const double to_next = digit_above - within_turn;
    if (to_next < rolling_seconds) return digit_above + (digit_below - digit_above) * to_next * (1.0 / rolling_seconds);
    return digit_below;
}

// --- Descriptors --------------------------------------------------------------

MouseArea hourmeter_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = hourmeter_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

StaticImage hourmeter_bezel = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::hourmeter_bezel,
        .position = {0, 0},
        .owner = &hourmeter_gauge.header,
        .image_flags = 0x3,
    },
};
ElementHeader* after_thousands[] = {&hourmeter_bezel.header, nullptr};

MovingImage thousands_wheel = {
    .header = {
        .kind = ElementKind::moving_image,
        .bitmap_id = bitmap::hour_digit_strip,
        .position = hour_wheel_position(1),
        .owner = &hourmeter_gauge.header,
        .following = after_thousands,
        .image_flags = 0x4083,
    },
    .y = {.source = {.token = engine_elapsed_seconds}, .minimum = 0, .maximum = 36000000},
    .y_callback = hour_wheel_value,
};
ElementHeader* after_hundreds[] = {&thousands_wheel.header, nullptr};

MovingImage hundreds_wheel = {
    .header = {
        .kind = ElementKind::moving_image,
        .bitmap_id = bitmap::hour_digit_strip,
        .position = hour_wheel_position(2),
        .owner = &hourmeter_gauge.header,
        .following = after_hundreds,
        .image_flags = 0x4083,
    },
    .y = {.source = {.token = engine_elapsed_seconds}, .minimum = 0, .maximum = 3600000},
    .y_callback = hour_wheel_value,
};
ElementHeader* after_tens[] = {&hundreds_wheel.header, nullptr};

MovingImage tens_wheel = {
    .header = {
        .kind = ElementKind::moving_image,
        .bitmap_id = bitmap::hour_digit_strip,
        .position = hour_wheel_position(3),
        .owner = &hourmeter_gauge.header,
        .following = after_tens,
        .image_flags = 0x4083,
    },
    .y = {.source = {.token = engine_elapsed_seconds}, .minimum = 0, .maximum = 360000},
    .y_callback = hour_wheel_value,
};
ElementHeader* after_units[] = {&tens_wheel.header, nullptr};

MovingImage units_wheel = {
    .header = {
        .kind = ElementKind::moving_image,
        .bitmap_id = bitmap::hour_digit_strip,
        .position = hour_wheel_position(4),
        .owner = &hourmeter_gauge.header,
        .following = after_units,
        .image_flags = 0x4083,
    },
    .y = {.source = {.token = engine_elapsed_seconds}, .minimum = 0, .maximum = 36000},
    .y_callback = hour_wheel_value,
};
ElementHeader* after_tenths[] = {&units_wheel.header, nullptr};

MovingImage tenths_wheel = {
    .header = {
        .kind = ElementKind::moving_image,
        .bitmap_id = bitmap::hour_tenths_strip,
        .position = hour_wheel_position(5),
        .owner = &hourmeter_gauge.header,
        .following = after_tenths,
        .image_flags = 0x4083,
    },
    .y = {.source = {.token = engine_elapsed_seconds}, .minimum = 0, .maximum = 3600},
    .y_callback = hour_wheel_value,
};
ElementHeader* after_running[] = {&tenths_wheel.header, nullptr};

MovingImage running_wheel = {
    .header = {
        .kind = ElementKind::moving_image,
        .bitmap_id = bitmap::hour_running_strip,
        .position = hour_wheel_position(6),
        .owner = &hourmeter_gauge.header,
        .following = after_running,
        .image_flags = 0x4083,
    },
    .y = {.source = {.token = engine_elapsed_seconds}, .minimum = 0, .maximum = 360},
    .y_callback = hour_wheel_value,
};
ElementHeader* after_face[] = {&running_wheel.header, nullptr};

StaticImage hourmeter_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::hourmeter_face,
        .position = {0, 0},
        .owner = &hourmeter_gauge.header,
        .following = after_face,
        .image_flags = 0x4003,
    },
};
ElementHeader* hourmeter_root[] = {&hourmeter_face.header};

}  // namespace

Gauge<800> hourmeter_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Hourmeter">.text,
        .root = hourmeter_root,
        .default_width_mm = 100,
        .mouse_areas = hourmeter_mouse,
        .service = hourmeter_service,
    },
};
