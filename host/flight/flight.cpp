#include "host/flight/flight.h"

#include <csv.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>

namespace host {

namespace {

struct Cell {
    std::string text;
    std::size_t line;
};

std::string in_quotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Items of an events or clicks cell, split at blanks.
std::vector<std::string_view> items(std::string_view text)
{
    std::vector<std::string_view> found;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(" \t", at)) != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
        found.push_back(text.substr(at, end - at));
        at = end;
    }
    return found;
}

template <typename Number> std::optional<Number> whole_number(std::string_view text)
{
    Number value = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text.front() == '+') return std::nullopt;
    const auto [used, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || used != end) return std::nullopt;
    return value;
}

// EVENT or EVENT=VALUE, both unsigned 32-bit, the event not 0.
std::optional<KeyEvent> key_event(std::string_view item)
{
    const std::size_t equals = item.find('=');
    const auto id = whole_number<std::uint32_t>(item.substr(0, equals));
    const auto value = equals == std::string_view::npos ? std::optional<std::uint32_t>(0)
                                                        : whole_number<std::uint32_t>(item.substr(equals + 1));
    if (!id || *id == 0 || !value) return std::nullopt;
    return KeyEvent{*id, *value};
}

// GAUGE@X,Y
std::optional<FlightClick> click(std::string_view item)
{
    const std::size_t at = item.find('@');
    const std::size_t comma = item.find(',', at);
    if (at == 0 || at == std::string_view::npos || comma == std::string_view::npos) return std::nullopt;
    const auto x = whole_number<int>(item.substr(at + 1, comma - at - 1));
    const auto y = whole_number<int>(item.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return FlightClick{std::string(item.substr(0, at)), *x, *y};
}

double around(double from, double to, double fraction, double turn)
{
    const double shortest = std::remainder(to - from, turn);
    const double value = std::fmod(from + shortest * fraction, turn);
    return value < 0 ? value + turn : value;
}

double between(const Token& token, double from, double to, double fraction)
{
    if (!std::isfinite(from) || !std::isfinite(to)) return from;
    switch (token.between) {
    case Between::linear:
        return from + (to - from) * fraction;
    case Between::steps:
        return from;
    case Between::around_degrees:
        return around(from, to, fraction, 360);
    case Between::around_radians:
        return around(from, to, fraction, 2 * std::numbers::pi);
    }
    return from;
}

}  // namespace

// Reads the text line by line through the CSV parser, so that each cell
// knows its line; a row is checked as soon as it ends.
class FlightReader {
public:
    FlightReader(std::string_view name, const TokenTable& tokens) : name_(name), tokens_(tokens)
    {
        csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI);
    }
    ~FlightReader() { csv_free(&parser_); }
    FlightReader(const FlightReader&) = delete;
    FlightReader& operator=(const FlightReader&) = delete;

    Flight read(std::string_view text)
    {
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
            const std::size_t used = csv_parse(&parser_, text.data() + start, end - start, on_cell, on_row, this);
            if (error_) throw *error_;
            if (used != end - start) fail_at_line("the quotes of a cell do not close where the cell ends");
            if (text[end - 1] == '\n') ++line_;
            start = end;
        }
        line_ = std::max<std::size_t>(1, line_ - (text.ends_with('\n') ? 1 : 0));  // the last line
        const int finished = csv_fini(&parser_, on_cell, on_row, this);
        if (error_) throw *error_;
        if (finished != 0) fail_at_line("a quoted cell does not close");
        if (!header_read_) fail_at_line("no header row: it names the columns, \"time\" first");
        if (flight_.rows_ == 0) fail_at_line("no rows after the header");
        return std::move(flight_);
    }

private:
    enum class ColumnUse { time, token, events, clicks };

    static void on_cell(void* text, std::size_t size, void* reader)
    {
        auto& self = *static_cast<FlightReader*>(reader);
        self.row_.push_back({size ? std::string(static_cast<const char*>(text), size) : std::string(), self.line_});
    }

    // The parser is C: nothing may be thrown through it. The first fault is
    // kept, the rest of the text ignored, and the fault thrown once the
    // parser has returned.
    static void on_row(int, void* reader)
    {
        auto& self = *static_cast<FlightReader*>(reader);
        std::vector<Cell> row = std::move(self.row_);
        self.row_.clear();
        if (self.error_ || (row.size() == 1 && row.front().text.empty())) return;  // a line of blanks
        try {
            if (self.header_read_) {
                self.take_row(row);
            } else {
                self.take_header(row);
            }
        } catch (const FlightError& error) {
            self.error_ = error;
        }
    }

    [[noreturn]] void fail(const Cell& cell, std::size_t column, const std::string& message) const
    {
        throw FlightError(name_ + ":" + std::to_string(cell.line) + ":" + std::to_string(column + 1) + ": " +
                          message);
    }

    [[noreturn]] void fail_at_line(const std::string& message) const
    {
        throw FlightError(name_ + ":" + std::to_string(line_) + ": " + message);
    }

    void take_header(const std::vector<Cell>& row)
    {
        header_read_ = true;
        if (row.front().text != "time") {
            fail(row.front(), 0, "the first column is \"time\", not " + in_quotes(row.front().text));
        }
        uses_.push_back(ColumnUse::time);
        for (std::size_t column = 1; column < row.size(); ++column) {
            const std::string& text = row[column].text;
            if (text == "events" || text == "clicks") {
                const ColumnUse use = text == "events" ? ColumnUse::events : ColumnUse::clicks;
                if (std::ranges::count(uses_, use)) {
                    fail(row[column], column, "a second " + in_quotes(text) + " column");
                }
                uses_.push_back(use);
                continue;
            }
            // A token's number, then a blank and any name.
            try {
                const Token& token = tokens_.named(text.substr(0, text.find(' ')));
                for (const Flight::Column& earlier : flight_.columns_) {
                    if (earlier.token == &token) fail(row[column], column, "a second column of " + describe(token));
                }
                flight_.columns_.push_back({&token, {}});
                uses_.push_back(ColumnUse::token);
            } catch (const TokenError& error) {
                fail(row[column], column,
                     std::string(error.what()) + "; a column is \"events\", \"clicks\" or a token's number");
            }
        }
    }

    void take_row(const std::vector<Cell>& row)
    {
        if (row.size() != uses_.size()) {
            fail_at_line("a row of " + std::to_string(row.size()) + " cells under a header of " +
                         std::to_string(uses_.size()) + " (a cell that holds a comma is quoted)");
        }
        const double time = row_time(row.front());
        FlightActions actions = {.time = time};
        std::size_t token_column = 0;
        for (std::size_t column = 1; column < row.size(); ++column) {
            const Cell& cell = row[column];
            switch (uses_[column]) {
            case ColumnUse::token: {
                Flight::Column& values = flight_.columns_[token_column++];
                if (cell.text.empty()) break;
                try {
                    values.samples.push_back({time, parse_value(*values.token, cell.text)});
                } catch (const TokenError& error) {
                    fail(cell, column, error.what());
                }
                break;
            }
            case ColumnUse::events:
                for (const std::string_view item : items(cell.text)) {
                    const auto event = key_event(item);
                    if (!event) {
                        fail(cell, column, in_quotes(item) + " is no key event: EVENT or EVENT=VALUE, whole numbers");
                    }
                    actions.events.push_back(*event);
                }
                break;
            case ColumnUse::clicks:
                for (const std::string_view item : items(cell.text)) {
                    const auto found = click(item);
                    if (!found) fail(cell, column, in_quotes(item) + " is no click: GAUGE@X,Y, X and Y whole numbers");
                    actions.clicks.push_back(*found);
                }
                break;
            case ColumnUse::time:
                break;
            }
        }
        if (!actions.events.empty() || !actions.clicks.empty()) flight_.actions_.push_back(std::move(actions));
        flight_.duration_ = time;
        ++flight_.rows_;
    }

    // Seconds from 0, never earlier than the row before.
    double row_time(const Cell& cell) const
    {
        double time = 0;
        const char* end = cell.text.data() + cell.text.size();
        const auto [used, error] = std::from_chars(cell.text.data(), end, time);
        if (error != std::errc() || used != end || !std::isfinite(time) || time < 0) {
            fail(cell, 0, "the time is seconds from 0, not " + in_quotes(cell.text));
        }
        if (flight_.rows_ > 0 && time < flight_.duration_) {
            fail(cell, 0, "the time " + cell.text + " is earlier than the row before");
        }
        return time;
    }

    const std::string name_;
    const TokenTable& tokens_;
    csv_parser parser_;
    std::size_t line_ = 1;
    std::vector<Cell> row_;
    bool header_read_ = false;
    std::vector<ColumnUse> uses_;
    Flight flight_;
    std::optional<FlightError> error_;
};

Flight Flight::parse(std::string_view text, std::string_view name, const TokenTable& tokens)
{
    return FlightReader(name, tokens).read(text);
}

Flight Flight::read_file(const std::filesystem::path& path, const TokenTable& tokens)
{
    const std::string name = path.string();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw FlightError(name + ": cannot be read: " + error.message());
    if (size > largest_file) throw FlightError(name + ": larger than a flight recording may be (64 MiB)");
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file) throw FlightError(name + ": cannot be read");
    return parse(text.str(), name, tokens);
}

std::vector<const Token*> Flight::tokens() const
{
    std::vector<const Token*> found;
    for (const Column& column : columns_) found.push_back(column.token);
    return found;
}

void Flight::set_values(VariableStore& variables, double time) const
{
    if (std::isnan(time)) time = 0;
    for (const Column& column : columns_) {
        const std::vector<Sample>& samples = column.samples;
        if (samples.empty()) continue;
        const auto later = std::ranges::upper_bound(samples, time, {}, &Sample::time);
        if (later == samples.begin()) {
            variables.set_value(column.token->number, samples.front().value);
            continue;
        }
        const Sample& earlier = *(later - 1);
        const auto* from = std::get_if<double>(&earlier.value);
        if (later == samples.end() || !from) {
            variables.set_value(column.token->number, earlier.value);
            continue;
        }
        const double fraction = (time - earlier.time) / (later->time - earlier.time);
        variables.set(column.token->number, between(*column.token, *from, std::get<double>(later->value), fraction));
    }
}

std::span<const FlightActions> Flight::actions_between(double after, double up_to) const
{
    const auto first = std::ranges::upper_bound(actions_, after, {}, &FlightActions::time);
    const auto end = std::ranges::upper_bound(first, actions_.end(), up_to, {}, &FlightActions::time);
    return {first, end};
}

}  // namespace host
