// Every token the gauges read, one at a time and then all at once, through
// values a careless or broken host might send (NaN, infinities, huge, tiny,
// negative zero, whole numbers at the edges of 32 and 53 bits; for whole-
// number tokens those edges; for the text token empty, very long and
// non-ASCII texts). Over a frame of every gauge of both modules, the module
// built for this machine and the real .gau run on the emulator must both run
// without a fault or a breach of the calling convention, keep every text
// within its buffer (a longer one faults the host's read), and show the same
// values, texts, images and key events; all at once, the same picture.
//
// A whole-number token holds 32 bits and nothing else: the host cannot put a
// NaN there. Its row sends the whole numbers at the edges instead, and the
// pattern a NaN leaves in 32 bits (0x7FC00000), which is just a large number.
//
// The C libraries round a number exactly halfway between two printed values
// differently (the system's msvcrt.dll away from zero, glibc to even). A
// text that differs only by that is counted as agreeing; any other
// difference is not.

#include "host/panel/demonstration.h"
#include "tests/host_test.h"
#include "win32/environment.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using hostile::inf;
using hostile::nan;

struct Hostile {
    const char* name;
    host::HostValue value;
};

const std::vector<Hostile> numbers = {
    {"NaN", nan},
    {"PlusInfinity", inf},
    {"MinusInfinity", -inf},
    {"1e300", 1e300},
    {"Minus1e300", -1e300},
    {"MinusZero", -0.0},
    {"Zero", 0.0},
    {"SmallestStep", 5e-324},
    {"4294967295", 4294967295.0},
    {"MinusOne", -1.0},
    {"2To31", 2147483648.0},
    {"2To53Plus1", 9007199254740993.0},  // a double holds it as 2^53
    {"1e19", 1e19},
};

const std::vector<Hostile> wholes = {
    {"WholeZero", std::uint32_t{0}},
    {"WholeOne", std::uint32_t{1}},
    {"Whole2To31Less1", std::uint32_t{0x7FFFFFFF}},
    {"Whole2To31", std::uint32_t{0x80000000}},
    {"WholeAllBits", std::uint32_t{0xFFFFFFFF}},  // also -1 in 32 bits
    {"WholeNaNPattern", std::uint32_t{0x7FC00000}},
};

const std::vector<Hostile> texts = {
    {"EmptyText", std::string()},
    {"LongText", std::string(70000, 'W')},
    {"NonAsciiText", std::string("\xB0\xFF\x80\xC3\xA9\x01")},
    {"FormatText", std::string("%s%n%x%99999d")},
    {"ControlText", std::string("\t\r\n\x1A\x7F")},
};

const std::vector<Hostile>& values_of(host::TokenKind kind)
{
    return kind == host::TokenKind::number ? numbers : kind == host::TokenKind::whole ? wholes : texts;
}

using token_number::tick_counter;
constexpr double ticks_per_frame = 18;  // every readout text refreshes at each frame

// A double as exact text; every NaN reads alike, as the host counts any NaN as 0.
std::string exact(double value)
{
    if (std::isnan(value)) return "nan";
    char text[40];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

struct ShowsText {
    std::ostringstream& out;
    void operator()(const host::StaticImageShows&) const {}
    void operator()(const host::NeedleShows& n) const
    {
        out << exact(n.value) << ' ' << exact(n.heading_degrees) << ' ' << exact(n.rotation_degrees);
        if (n.aim) out << " aim " << exact(n.aim->x) << ' ' << exact(n.aim->y);
    }
    void operator()(const host::StringShows& s) const { out << exact(s.value) << " text \"" << s.text << '"'; }
    void operator()(const host::SliderShows& s) const
    {
        out << exact(s.x_value) << ' ' << exact(s.y_value) << ' ' << exact(s.offset.x) << ' ' << exact(s.offset.y);
    }
    void operator()(const host::IconShows& i) const
    {
        out << exact(i.value) << " image " << i.image << " bitmap " << i.bitmap_id;
    }
    void operator()(const host::MovingImageShows& m) const
    {
        out << exact(m.x_value) << ' ' << exact(m.y_value) << ' ' << exact(m.x_travel) << ' ' << exact(m.y_travel);
    }
    void operator()(const host::SpriteShows& s) const
    {
        out << exact(s.x_value) << ' ' << exact(s.y_value) << ' ' << exact(s.rotation_value) << ' '
            << exact(s.shift.x) << ' ' << exact(s.shift.y) << ' ' << exact(s.rotation_degrees);
    }
};

// Both modules on one backend, every gauge placed with its demonstration
// parameter text, at the demonstration's flight state.
struct Panel {
    explicit Panel(Backend backend)
        : gauges(host::place_demo_gauges(host, {module_path("Brimsett", backend), module_path("Tolvane", backend)}))
    {
        host::set_demo_flight_state(host.variables());
    }

    // One frame; each line one element, then the key events sent.
    std::vector<std::string> frame()
    {
        host.services().clear_key_events();
        host.run_frame();
        std::vector<std::string> lines;
        for (const host::PlacedGauge* gauge : gauges) {
            for (std::size_t i = 0; i < gauge->elements().size(); ++i) {
                const host::ElementState& state = gauge->elements()[i];
                std::ostringstream line;
                line << gauge->name() << " element " << i << (state.hidden ? " hidden " : " ");
                std::visit(ShowsText{line}, state.shows);
                lines.push_back(line.str());
            }
        }
        for (const host::KeyEvent& event : host.services().key_events()) {
            lines.push_back("key event " + std::to_string(event.id) + " value " + std::to_string(event.value));
        }
        return lines;
    }

    host::Host host;
    std::vector<const host::PlacedGauge*> gauges;
};

// The number in `text` that holds position `at`: its first and last character.
std::pair<std::size_t, std::size_t> number_around(const std::string& text, std::size_t at)
{
    auto in_number = [&](std::size_t i) { return i < text.size() && (std::isdigit(text[i]) || text[i] == '.'); };
    std::size_t first = at, last = at;
    while (first > 0 && in_number(first - 1)) --first;
    if (first > 0 && text[first - 1] == '-') --first;
    while (in_number(last + 1)) ++last;
    return {first, last};
}

// True when two texts differ only in one printed number, which the native
// build rounded to even and the emulated one away from zero from a value
// exactly halfway between them.
bool differ_by_a_tie(const std::string& native, const std::string& emulated)
{
    std::size_t at = 0;
    while (at < native.size() && at < emulated.size() && native[at] == emulated[at]) ++at;
    const auto [native_first, native_last] = number_around(native, at);
    const auto [emulated_first, emulated_last] = number_around(emulated, at);
    if (native_first != emulated_first || native.substr(native_last + 1) != emulated.substr(emulated_last + 1)) {
        return false;
    }
    const std::string a = native.substr(native_first, native_last + 1 - native_first);
    const std::string b = emulated.substr(emulated_first, emulated_last + 1 - emulated_first);
    if (a.empty() || b.empty() || !std::isdigit(a.back()) || !std::isdigit(b.back())) return false;
    const std::size_t point = a.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(a.size() - point - 1);
    const double low = std::strtod(a.c_str(), nullptr), high = std::strtod(b.c_str(), nullptr);
    const double step = std::pow(10.0, -decimals);
    if (!(std::fabs(high) > std::fabs(low)) || std::fabs(std::fabs(high - low) - step) > step / 1000) return false;
    // The midpoint must be a double exactly, and the native side the even one.
    char midpoint[64], written[400];
    std::snprintf(midpoint, sizeof midpoint, "%.*f", decimals + 1, (low + high) / 2);
    std::snprintf(written, sizeof written, "%.*f", decimals + 60, std::strtod(midpoint, nullptr));
    const bool exactly_halfway = std::string(written).find_last_not_of('0') + 1 == std::strlen(midpoint) &&
                                 std::string(written).starts_with(midpoint) && midpoint[std::strlen(midpoint) - 1] == '5';
    return exactly_halfway && (a.back() - '0') % 2 == 0;
}

struct SweepRow {
    std::string name;
    const host::Token* token;  // null: every token at once
};

std::vector<SweepRow> sweep_rows()
{
    std::vector<SweepRow> rows;
    for (const host::Token& token : host::gauge_tokens().all()) {
        rows.push_back({"Token" + std::to_string(token.number), &token});
    }
    rows.push_back({"EveryTokenAtOnce", nullptr});
    return rows;
}

class HostileValues : public ::testing::TestWithParam<SweepRow> {
protected:
    HostileValues() { win32::environment().reset(); }

    // Sets the row's token (or every token, each in its kind) to the nth
    // hostile value of its kind on both panels; moves the tick on unless it
    // is swept.
    void set(std::size_t nth)
    {
        const SweepRow& row = GetParam();
        for (Panel* panel : {&native, &emulated}) {
            host::VariableStore& variables = panel->host.variables();
            variables.set(tick_counter, static_cast<double>(panel->host.frames() + 1) * ticks_per_frame);
            for (const host::Token& token : host::gauge_tokens().all()) {
                if (row.token && row.token != &token) continue;
                const std::vector<Hostile>& values = values_of(token.kind);
                variables.set_value(token.number, values[nth % values.size()].value);
            }
        }
    }

    std::size_t value_count() const
    {
        return GetParam().token ? values_of(GetParam().token->kind).size() : numbers.size();
    }

    Panel native{Backend::native};
    Panel emulated{Backend::emulated};
};

TEST_P(HostileValues, BothBuildsRunAndShowTheSame)
{
    host::Renderer renderer;  // its bitmaps decoded once for every value
    for (std::size_t nth = 0; nth < value_count(); ++nth) {
        const char* value = GetParam().token ? values_of(GetParam().token->kind)[nth].name : numbers[nth].name;
        SCOPED_TRACE(value);
        set(nth);
        std::vector<std::string> shown[2];
        try {
            shown[0] = native.frame();
            shown[1] = emulated.frame();
        } catch (const std::exception& fault) {
            FAIL() << fault.what();
        }
        ASSERT_EQ(shown[0].size(), shown[1].size());
        for (std::size_t i = 0; i < shown[0].size(); ++i) {
            if (shown[0][i] != shown[1][i] && !differ_by_a_tie(shown[0][i], shown[1][i])) {
                ADD_FAILURE() << "native:   " << shown[0][i] << "\nemulated: " << shown[1][i];
            }
        }
        if (!GetParam().token) {
            host::PanelWindow native_window = host::demo_panel(native.gauges, renderer);
            host::PanelWindow emulated_window = host::demo_panel(emulated.gauges, renderer);
            native_window.update();
            emulated_window.update();
            EXPECT_TRUE(host::same_pixels(native_window.picture(), emulated_window.picture()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, HostileValues, ::testing::ValuesIn(sweep_rows()), RowName{});

}  // namespace
