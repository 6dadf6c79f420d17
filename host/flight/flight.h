#pragma once

// A flight recording: host values over time, and the key events and clicks
// that happen along the way, read from a CSV file (README.md, "Flight
// recordings"). The first row names the columns: "time" (seconds), then
// tokens by number ("61" or "61 indicated airspeed"), and optionally
// "events" and "clicks". Each later row is one moment; an empty cell holds
// no sample.

#include "host/model/key_events.h"
#include "host/model/tokens.h"
#include "host/model/variable_store.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A left click on a placed gauge, at gauge pixels.
struct FlightClick {
    std::string gauge;
    int x;
    int y;
    bool operator==(const FlightClick&) const = default;
};

// What one row sends, in the order the row gives it.
struct FlightActions {
    double time;
    std::vector<KeyEvent> events;
    std::vector<FlightClick> clicks;
};

// One line naming the place: "sample.csv:12:3: token 61 (indicated
// airspeed) takes a number (knots), not "fast"", where 3 is the cell's place
// in its row, from 1.
class FlightError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Flight {
public:
    static constexpr std::uintmax_t largest_file = 64 << 20;

    // Throws FlightError. `name` stands for the text in messages.
    static Flight read_file(const std::filesystem::path& path, const TokenTable& tokens = gauge_tokens());
    static Flight parse(std::string_view text, std::string_view name, const TokenTable& tokens = gauge_tokens());

    // The last row's time, in seconds.
    double duration() const { return duration_; }
    std::size_t rows() const { return rows_; }
    // The token of each value column, in column order.
    std::vector<const Token*> tokens() const;

    // Sets each column's token to its value at `time`: between two samples a
    // number moves as its token says (host/model/tokens.h), a whole number or a
    // text holds the earlier; before a column's first sample it holds the
    // first, after its last the last. A sample that is not a finite number
    // holds until the next. A time that is not a number counts as 0.
    void set_values(VariableStore& variables, double time) const;

    // The events and clicks of the rows whose time lies after `after` and up
    // to `up_to`, in row order (a negative `after` includes time 0).
    std::span<const FlightActions> actions_between(double after, double up_to) const;

private:
    struct Sample {
        double time;
        HostValue value;
    };
    struct Column {
        const Token* token;
        std::vector<Sample> samples;
    };
    friend class FlightReader;

    std::vector<Column> columns_;
    std::vector<FlightActions> actions_;  // rows that send something
    double duration_ = 0;
    std::size_t rows_ = 0;
};

}  // namespace host
