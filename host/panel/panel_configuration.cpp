/*
 * Reads a panel configuration text into a PanelConfiguration of window sections, their gauge
 * placements and titles, together with every finding about the text. A Reader first splits the
 * text into numbered lines and blanks those the inih parser must not see. It then feeds the lines
 * to ini_parse_stream through serve, which tracks the current line and section, and take, which
 * routes each NAME=VALUE to the title or window handlers. An exception from a handler is kept in
 * failure_ and rethrown once the parser returns. After parsing, content lines that never got a
 * value are reported, titles are joined to their windows, windows without a size are flagged, and
 * findings are stably sorted by line.
 */
#include "host/panel/panel_configuration.h"

#include "panel/parameter_text.h"

#include <ini.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace host {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view blanks = " \t\r";
// 16 << 20 bytes is 16 MiB, the cap read_panel_configuration enforces while reading.
constexpr std::size_t largest_file = 16u << 20;

// inih's line buffer: a line of the longest length with its line end and zero.
constexpr int parser_line_bytes = int(longest_configuration_line) + 3;

// Byte-wise lowering, used for case-insensitive section and key names; the cast to unsigned char
// keeps bytes above 127 valid input for tolower.
std::string lower(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

std::string in_quotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// A part of a line and the column of its first byte.
struct Field {
    std::string_view text;
    int column;
};

// The field without the blanks around it.
Field trimmed(Field field)
{
    const std::size_t first = field.text.find_first_not_of(blanks);
    // An all-blank field gives empty text with the column just past it: "  " at column 5 gives
    // column 7.
    if (first == std::string_view::npos) return {{}, field.column + int(field.text.size())};
    const std::size_t last = field.text.find_last_not_of(blanks);
    // Example: "  ab " at column 1 gives "ab" at column 3.
    return {field.text.substr(first, last - first + 1), field.column + int(first)};
}

// "gauge00" and "Window07": the prefix (any case) and one or more digits.
std::optional<int> numbered(std::string_view name, std::string_view prefix)
{
    // The name must be longer than the prefix, so at least one digit follows; the prefix is
    // compared lower-cased, so callers pass it in lower case. "Gauge07" with "gauge" gives 7,
    // while "gauge" alone or "gauge7a" give nothing.
    if (name.size() <= prefix.size() || lower(name.substr(0, prefix.size())) != prefix) return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Digits beyond the range of int fail here; leading zeros are accepted, so "Window7" and
    // "Window07" both give 7.
    if (error != std::errc()) return std::nullopt;
    return number;
}

// none is before any header; broken (unclosed or repeated header) skips its values without
// findings; unknown is warned about once, at its header.
enum class SectionKind { none, titles, window, unknown, broken };

struct Section {
    SectionKind kind = SectionKind::none;
    // An index rather than a reference, since windows grows as sections are read.
    std::size_t window = 0;  // for a window: its index in the configuration
};

// Single use: read moves the configuration out of the reader.
class Reader {
public:
    Reader(std::string_view text, std::string file)
    {
        configuration_.file = std::move(file);
        split_lines(text);
    }

    PanelConfiguration read()
    {
        configure_parser();
        // serve and take are static callbacks, each handed this reader back as its stream or user
        // pointer.
        ini_parse_stream(&Reader::serve, this, &Reader::take, this);
        // The exception crosses no parser frames: take returns 0 and serve ends the stream once
        // failure_ is set.
        if (failure_) std::rethrow_exception(failure_);
        report_lines_without_value();
        finish_windows();
        // Stable, so findings on one line keep their report order; the sort is needed because the
        // passes after parsing add findings for earlier lines.
        std::stable_sort(configuration_.findings.begin(), configuration_.findings.end(),
                         [](const Finding& a, const Finding& b) { return a.at.line < b.at.line; });
        return std::move(configuration_);
    }

private:
    struct Line {
        std::string text;  // what the parser sees, without the line end
        // Only content lines must end up in handled_; otherwise report_lines_without_value reports
        // them.
        bool content = false;  // neither blank nor a comment nor a section header
    };

    // --- Lines, as the parser is handed them --------------------------------------

    void split_lines(std::string_view text)
    {
        // The mark is taken off here, which is why the parser's own BOM handling is turned off.
        if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
        while (!text.empty()) {
            // A last line without a line end is still added, while a text ending in a line end
            // gives no empty last line: "a\nb" and "a\nb\n" both give two lines.
            const std::size_t end = std::min(text.find('\n'), text.size());
            add_line(text.substr(0, end));
            text.remove_prefix(std::min(end + 1, text.size()));
        }
    }

    // A line the parser must not see (a zero byte, too long) is reported
    // and handed over empty; so are comments in //, which it does not know.
    void add_line(std::string_view text)
    {
        // Every line of the text is numbered, skipped ones included, so finding lines match the
        // file.
        const int number = int(lines_.size()) + 1;
        // CRLF line ends lose their CR here.
        if (text.ends_with('\r')) text.remove_suffix(1);
        Line line;
        const std::size_t zero = text.find('\0');
        // Trimmed only to classify the line: blank lines, ; comments and // comments keep empty
        // text.
        const Field content = trimmed({text, 1});
        // Length is checked first, so a long line with a zero byte gets only the length error.
        if (text.size() > longest_configuration_line) {
            error({number, 1}, "the line is " + std::to_string(text.size()) + " bytes long; a line holds at most " +
                                   std::to_string(longest_configuration_line) + ": the line is skipped");
        } else if (zero != std::string_view::npos) {
            error({number, int(zero) + 1}, "a zero byte: the line is skipped");
        } else if (!content.text.empty() && !content.text.starts_with(';') && !content.text.starts_with("//")) {
            line.text = text;
            // Headers are read by start_line rather than the handler, so they are not content.
            line.content = !content.text.starts_with('[');
        }
        // Each line is pushed, empty or not, so lines_[n - 1] is always line n.
        lines_.push_back(std::move(line));
    }

    static void configure_parser()
    {
        // The settings are process-wide variables, so they are set again before each parse; the
        // prefix array is static because the parser is handed a pointer to it.
        static char start_comment_prefixes[] = ";";
        ini_start_comment_prefixes = start_comment_prefixes;
        ini_allow_multiline = false;
        ini_allow_inline_comments = false;  // a ; in a parameter text is the author's
        ini_allow_bom = false;              // taken off before
        ini_use_stack = false;
        ini_allow_realloc = false;
        // Sized to parser_line_bytes, so any line that add_line kept fits whole with its line end
        // and zero.
        ini_initial_alloc = parser_line_bytes;
        ini_max_line = parser_line_bytes;
        ini_stop_on_first_error = false;
    }

    // The parser's reader, in the manner of fgets: the next line, or as much
    // of it as fits, with its line end.
    static char* serve(char* out, int size, void* stream)
    {
        Reader& reader = *static_cast<Reader*>(stream);
        // nullptr ends the stream: after the last line, for a buffer too small to hold a byte and
        // a zero, or once a handler has failed.
        if (reader.next_line_ >= reader.lines_.size() || size < 2 || reader.failure_) return nullptr;
        const std::string& text = reader.lines_[reader.next_line_].text;
        // A zero offset means a new line starts: start_line sets line_ and the section before the
        // parser can hand this line's value to take.
        if (reader.offset_ == 0) reader.start_line(reader.next_line_ + 1);
        std::size_t length = std::min(text.size() - reader.offset_, std::size_t(size) - 1);
        text.copy(out, length, reader.offset_);
        reader.offset_ += length;
        // The line end is added only when the rest of the line fits with room to spare. With size
        // 8 and a 10-byte line, the first call copies 7 bytes; the second copies 3, adds '\n' and
        // moves to the next line.
        if (reader.offset_ == text.size() && length < std::size_t(size) - 1) {
            out[length++] = '\n';
            reader.offset_ = 0;
            ++reader.next_line_;
        }
        out[length] = '\0';
        return out;
    }

    // The parser's handler, for each NAME=VALUE line.
    static int take(void* user, const char*, const char* name, const char* value)
    {
        Reader& reader = *static_cast<Reader*>(user);
        try {
            reader.take_value(name, value);
            return 1;
        } catch (...) {  // nothing may unwind through the parser
            // Kept for read to rethrow; the 0 returned below tells the parser the line failed.
            reader.failure_ = std::current_exception();
            return 0;
        }
    }

    // --- Sections ------------------------------------------------------------------

    void start_line(std::size_t number)
    {
        // Set for every line, so take_value and findings use the line being parsed.
        line_ = int(number);
        const std::string& text = lines_[number - 1].text;
        const Field header = trimmed({text, 1});
        // Lines other than headers leave the current section as it is.
        if (!header.text.starts_with('[')) return;
        // The first ] ends the name; anything after it is not looked at here.
        const std::size_t close = header.text.find(']');
        if (close == std::string_view::npos) {
            error(header_place(header), "the section name has no closing ]: the lines up to the next section are "
                                        "skipped");
            section_ = {SectionKind::broken};
            return;
        }
        // The name starts one past the [: "[ Window01 ]" at column 1 gives "Window01" at column 3.
        start_section(trimmed({header.text.substr(1, close - 1), header.column + 1}), header.column);
    }

    SourcePlace header_place(Field header) const { return {line_, header.column}; }

    void start_section(Field name, int column)
    {
        const std::string key = lower(name.text);
        const SourcePlace at = {line_, column};
        // Repeats are found case-insensitively: [window01] after [Window01] is skipped.
        if (const auto seen = sections_.find(key); seen != sections_.end()) {
            error(at, "[" + std::string(name.text) + "] is also at line " + std::to_string(seen->second) +
                          "; this one is skipped");
            section_ = {SectionKind::broken};
            return;
        }
        // Recorded before classifying, so a repeated unknown section is also reported as a repeat.
        sections_[key] = line_;
        if (key == "window titles") {
            section_ = {SectionKind::titles};
        } else if (const std::optional<int> number = numbered(name.text, "window")) {
            // The index is the size before the push, that is, this window's place.
            section_ = {SectionKind::window, configuration_.windows.size()};
            configuration_.windows.push_back({.number = *number, .section = std::string(name.text), .at = at});
        } else {
            warning(at, "[" + std::string(name.text) + "] is no section this host reads: its lines are skipped");
            section_ = {SectionKind::unknown};
        }
    }

    // --- Values ------------------------------------------------------------------------

    void take_value(std::string_view name, std::string_view value)
    {
        // Lines arrive in increasing order, which the binary_search in report_lines_without_value
        // relies on.
        handled_.push_back(line_);
        const std::string& text = lines_[std::size_t(line_) - 1].text;
        const int name_column = trimmed({text, 1}).column;
        // The parser ends the name at the first = or :, and drops the blanks
        // around the value.
        const std::size_t separator = text.find_first_of("=:");
        // The separator index is 0-based; + 2 gives the 1-based column after it. In
        // "gauge00=A!B,1,2", = is at index 7 and the value starts at column 9.
        const Field value_field = trimmed({std::string_view(text).substr(separator + 1), int(separator) + 2});
        const Field key = {name, name_column};
        // An empty value keeps its column, so findings about it still point at the right place.
        const Field field = {value.empty() ? std::string_view() : value_field.text, value_field.column};

        switch (section_.kind) {
        case SectionKind::none:
            error({line_, name_column}, std::string(name) + "= comes before any section");
            break;
        case SectionKind::titles:
            take_title(key, field);
            break;
        case SectionKind::window:
            take_window_value(configuration_.windows[section_.window], key, field);
            break;
        case SectionKind::unknown:
        case SectionKind::broken:
            break;
        }
    }

    // Each key once per section: a later one is reported and skipped.
    bool first_in_section(Field key)
    {
        // Keys are scoped by their section's header line, with -1 for the titles section, and
        // compared lower-cased; the map keeps the first line to cite.
        const auto [seen, first] = keys_.try_emplace({section_line(), lower(key.text)}, line_);
        if (!first) {
            error({line_, key.column}, std::string(key.text) + " is also at line " + std::to_string(seen->second) +
                                           " of this section; this one is skipped");
        }
        return first;
    }

    int section_line() const
    {
        return section_.kind == SectionKind::window ? configuration_.windows[section_.window].at.line : -1;
    }

    void take_title(Field key, Field value)
    {
        // The key is checked before the repeat test, so a wrong key is warned about every time it
        // appears.
        const std::optional<int> number = numbered(key.text, "window");
        if (!number) {
            warning({line_, key.column}, std::string(key.text) + " is no window title key (Window00, Window01, ...)");
            return;
        }
        if (!first_in_section(key)) return;
        titles_.push_back({*number, std::string(value.text), {line_, key.column}});
    }

    void take_window_value(WindowSection& window, Field key, Field value)
    {
        const std::string name = lower(key.text);
        const SourcePlace at = {line_, value.column};
        // name is lower-cased, so Gauge00 and GAUGE00 count as gauge keys too.
        if (numbered(name, "gauge")) {
            if (first_in_section(key)) take_placement(window, key, value);
        } else if (name == "file") {
            if (!first_in_section(key)) return;
            window.background = value.text;
            window.background_at = at;
        } else if (name == "size_mm") {
            if (!first_in_section(key)) return;
            // One cut only: "10,20,30" gives "10" and "20,30", and the second then fails as a
            // whole number.
            const std::vector<Field> sizes = split(value, 1);
            // The height is read only after a good width, so one bad width gives one finding
            // rather than two.
            const std::optional<int> width = sizes.size() == 2 ? positive(sizes[0], "the window's width") : std::nullopt;
            const std::optional<int> height = width ? positive(sizes[1], "the window's height") : std::nullopt;
            // With the wrong number of parts, only this finding is made; no number is read.
            if (sizes.size() != 2) error(at, "size_mm wants WIDTH,HEIGHT, not " + in_quotes(value.text));
            if (width && height) window.size = frame::Size{*width, *height};
        } else if (name == "position") {
            if (first_in_section(key)) window.position = whole(value, "the window's position");
        } else if (name == "visible") {
            if (!first_in_section(key)) return;
            const std::optional<int> visible = whole(value, "visible");
            // A value such as 2 is reported, yet still sets the window visible below.
            if (visible && *visible != 0 && *visible != 1) error(at, "visible wants 0 or 1, not " + in_quotes(value.text));
            if (visible) window.visible = *visible != 0;
        } else if (name == "ident") {
            if (first_in_section(key)) take_ident(window, value);
        } else {
            warning({line_, key.column}, std::string(key.text) + " is no key this host reads in a window section");
        }
    }

    // A panel window name from the directory, or a number.
    void take_ident(WindowSection& window, Field value)
    {
        const SourcePlace at = {line_, value.column};
        window.ident_at = at;
        // Directory names are matched exactly, case included, before any number is tried.
        for (const panel::DirectoryName& entry : panel::panel_window_directory()) {
            if (entry.name == value.text) {
                window.ident = entry.number;
                return;
            }
        }
        std::uint32_t number = 0;
        const auto [end, failure] = std::from_chars(value.text.data(), value.text.data() + value.text.size(), number);
        // The whole text must be the number: "12x" fails, and so does a leading minus for this
        // unsigned type.
        if (failure == std::errc() && end == value.text.data() + value.text.size()) {
            window.ident = number;
            return;
        }
        // The error lists every directory name to choose from.
        std::string names;
        for (const panel::DirectoryName& entry : panel::panel_window_directory()) {
            names += (names.empty() ? "" : ", ") + std::string(entry.name);
        }
        error(at, "ident " + in_quotes(value.text) + " is no panel window name (" + names + ") and no number");
    }

    // Module!Gauge, x, y, width, height, parameter text.
    void take_placement(WindowSection& window, Field key, Field value)
    {
        Placement placement = {.key = std::string(key.text), .at = {line_, key.column}};
        // Five cuts at most, so the sixth field, the parameter text, keeps any commas it holds.
        const std::vector<Field> fields = split(value, 5);
        const Field name = trimmed(fields[0]);
        const std::size_t bang = name.text.find('!');
        const std::size_t blank = name.text.find_first_of(blanks);
        // ! at the start or end would leave the module or gauge name empty.
        if (bang == std::string_view::npos || bang == 0 || bang + 1 == name.text.size()) {
            error({line_, name.column}, "a placement begins with MODULE!GAUGE, not " + in_quotes(name.text));
            return;
        }
        // A blank inside the trimmed name, as in "A!B 10,20", most likely means a missing comma.
        if (blank != std::string_view::npos) {
            error({line_, name.column + int(blank)}, "a blank inside " + in_quotes(name.text) + ": is a comma missing?");
            return;
        }
        placement.module = name.text.substr(0, bang);
        placement.module_at = {line_, name.column};
        placement.gauge = name.text.substr(bang + 1);
        placement.gauge_at = {line_, name.column + int(bang) + 1};
        // Under three fields there is no y; the error points just past the end of the value.
        if (fields.size() < 3) {
            error({line_, value.column + int(value.text.size())},
                  "the placement wants x and y after " + in_quotes(name.text));
            return;
        }
        const std::optional<int> x = whole(fields[1], "x");
        const std::optional<int> y = whole(fields[2], "y");
        placement.position_at = {line_, trimmed(fields[1]).column};
        if (fields.size() > 3) placement.size_at = {line_, trimmed(fields[3]).column};
        // sound goes false on any bad number, but every field is still checked so that all of its
        // findings are reported.
        bool sound = x && y;
        // Empty width or height fields leave them unset: "A!B,1,2,,40" sets only the height.
        if (fields.size() > 3 && !trimmed(fields[3]).text.empty()) {
            placement.width = positive(fields[3], "the width");
            sound = sound && placement.width;
        }
        if (fields.size() > 4 && !trimmed(fields[4]).text.empty()) {
            placement.height = positive(fields[4], "the height");
            sound = sound && placement.height;
        }
        if (fields.size() > 5) {
            const Field text = fields[5];
            const std::size_t first = text.text.find_first_not_of(blanks);
            // Only leading blanks are dropped here; trailing ones were already trimmed off the
            // whole value, and inner commas stay.
            placement.parameter_text = first == std::string_view::npos ? "" : text.text.substr(first);
            placement.text_at = {line_, text.column + int(first == std::string_view::npos ? 0 : first)};
        }
        // A placement with any bad number is not added, though its findings stay.
        if (!sound) return;
        placement.position = {*x, *y};
        window.placements.push_back(std::move(placement));
    }

    // The value cut at its first `cuts` commas; the last field keeps any
    // further commas.
    static std::vector<Field> split(Field value, std::size_t cuts)
    {
        std::vector<Field> fields;
        std::size_t start = 0;
        // Stops after `cuts` commas or when none remain; the last push means there is always at
        // least one field.
        while (fields.size() < cuts) {
            const std::size_t comma = value.text.find(',', start);
            if (comma == std::string_view::npos) break;
            // Example: "1, 2,x" at column 10 gives "1" at 10, " 2" at 12 and "x" at 15.
            fields.push_back({value.text.substr(start, comma - start), value.column + int(start)});
            start = comma + 1;
        }
        fields.push_back({value.text.substr(start), value.column + int(start)});
        return fields;
    }

    std::optional<int> whole(Field field, std::string_view what)
    {
        const Field number = trimmed(field);
        int value = 0;
        const char* end = number.text.data() + number.text.size();
        const auto [used, failure] = std::from_chars(number.text.data(), end, value);
        // Accepts a leading minus; rejects a plus sign, inner blanks, trailing text and the empty
        // field.
        if (!number.text.empty() && failure == std::errc() && used == end) return value;
        // "Too large" only when every byte was a digit and the value overflows int.
        const bool too_large = failure == std::errc::result_out_of_range && used == end;
        error({line_, number.column}, std::string(what) + " wants a whole number, not " + in_quotes(number.text) +
                                          (too_large ? " (too large)" : ""));
        return std::nullopt;
    }

    std::optional<int> positive(Field field, std::string_view what)
    {
        const std::optional<int> value = whole(field, what);
        // Zero and negative values are reported and give nothing, just like text that is no
        // number.
        if (value && *value <= 0) {
            error({line_, trimmed(field).column}, std::string(what) + " must be more than 0, not " +
                                                      std::to_string(*value));
            return std::nullopt;
        }
        return value;
    }

    // --- After the last line ----------------------------------------------------------

    void report_lines_without_value()
    {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const int number = int(i) + 1;
            // A content line the parser never gave a value, such as one with no = or :, is
            // reported with at most its first 40 bytes.
            if (!lines_[i].content || std::binary_search(handled_.begin(), handled_.end(), number)) continue;
            error({number, trimmed({lines_[i].text, 1}).column},
                  "neither NAME=VALUE nor [SECTION]: " + in_quotes(trimmed({lines_[i].text, 1}).text.substr(0, 40)));
        }
    }

    void finish_windows()
    {
        // Titles are joined only after all sections are read, so [Window Titles] may come before
        // or after the windows; each title goes to the first window with its number.
        for (const Title& title : titles_) {
            const auto window = std::find_if(configuration_.windows.begin(), configuration_.windows.end(),
                                             [&](const WindowSection& w) { return w.number == title.window; });
            if (window == configuration_.windows.end()) {
                warning(title.at, "no window section for this title");
            } else {
                window->title = title.text;
            }
        }
        for (const WindowSection& window : configuration_.windows) {
            // Reported at the section header, after every size_mm could have been seen.
            if (!window.size) error(window.at, "[" + window.section + "] has no size_mm=WIDTH,HEIGHT: it is not drawn");
        }
    }

    void error(SourcePlace at, std::string message) { add(at, Severity::error, std::move(message)); }
    void warning(SourcePlace at, std::string message) { add(at, Severity::warning, std::move(message)); }
    void add(SourcePlace at, Severity severity, std::string message)
    {
        configuration_.findings.push_back({at, severity, std::move(message)});
    }

    struct Title {
        int window;
        std::string text;
        SourcePlace at;
    };

    PanelConfiguration configuration_;
    std::vector<Line> lines_;
    std::size_t next_line_ = 0;  // the next line to hand over
    std::size_t offset_ = 0;     // how much of it is handed over
    int line_ = 0;               // the line being read
    Section section_;
    std::map<std::string, int> sections_;  // lower-case name: its line
    // Section line and lower-case key map to the key's first line.
    std::map<std::pair<int, std::string>, int> keys_;  // section line and lower-case key: its line
    std::vector<Title> titles_;
    std::vector<int> handled_;  // lines the parser handed a value, in order
    std::exception_ptr failure_;
};

}  // namespace

// Parses text already in memory; file is only the name kept in the configuration.
PanelConfiguration parse_panel_configuration(std::string_view text, std::string file)
{
    return Reader(text, std::move(file)).read();
}

PanelConfiguration read_panel_configuration(const std::string& path)
{
    // Binary mode keeps each byte as it is; add_line removes the CR of CRLF itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ConfigurationError(path + ": cannot open the panel configuration");
    std::string text;
    char chunk[65536];
    // The last read fails on a partial chunk, but gcount still holds its bytes: a 100 KiB file is
    // read as one 64 KiB chunk and then 36 KiB.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, std::size_t(in.gcount()));
        // Checked after each chunk, so an oversized file is given up within 64 KiB past the cap.
        if (text.size() > largest_file) {
            throw ConfigurationError(path + ": larger than " + std::to_string(largest_file >> 20) +
                                     " MiB, no panel configuration");
        }
    }
    // bad marks a failed read; the ordinary end of the file sets only eof and fail.
    if (in.bad()) throw ConfigurationError(path + ": cannot read the panel configuration");
    return parse_panel_configuration(text, path);
}

// A finding with a line reads like "panel.cfg:3:9: error: ..."; a line of 0 or less leaves out the
// place.
std::string format_finding(const std::string& file, const Finding& finding)
{
    std::ostringstream out;
    out << file;
    if (finding.at.line > 0) out << ':' << finding.at.line << ':' << finding.at.column;
    out << ": " << (finding.severity == Severity::error ? "error" : "warning") << ": " << finding.message;
    return out.str();
}

}  // namespace host
