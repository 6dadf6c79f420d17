/*
 * Records a flight as CSV, one row for each FlightGear packet, using the values the link has just
 * fed into the variables. The constructor fixes the columns and writes the header once. After
 * that, write() adds one row for each packet: a running time, then one cell per column.
 * record_flight drives the loop: it waits on the link, receives packets, feeds each one into the
 * variables and then writes its row, until stop is set. The column set never changes after
 * construction, so every row has the same cells as the header.
 */
#include "host/flightgear/flight_recorder.h"

#include "host/flightgear/properties.h"

#include <csv.h>

#include <charconv>
#include <chrono>

namespace host {
namespace {

// Seven significant digits: FlightGear keeps its values as floats.
std::string number_cell(double value)
{
    // 32 characters hold any double printed with seven significant digits; for example, 1234.5678
    // becomes "1234.568" and 0.000012345678 becomes "1.234568e-05".
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    return std::string(text, end);
}

// In double quotes where the text holds a comma, a quote or a line end.
std::string text_cell(const std::string& text)
{
    // Text with no comma, quote or line end goes out as it is, without quotes.
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    // The buffer fits the worst case, where every character is a quote that gets doubled, plus the
    // two surrounding quotes; it is then cut to the length that csv_write reports.
    std::string quoted(text.size() * 2 + 2, '\0');
    quoted.resize(csv_write(quoted.data(), quoted.size(), text.data(), text.size()));
    return quoted;
}

std::string cell(const HostValue* value)
{
    // A token the variables hold no value for gives an empty cell, so every row keeps the header's
    // column count.
    if (!value) return {};
    if (const double* number = std::get_if<double>(value)) return number_cell(*number);
    if (const std::uint32_t* whole = std::get_if<std::uint32_t>(value)) return std::to_string(*whole);
    return text_cell(std::get<std::string>(*value));
}

}  // namespace

FlightRecorder::FlightRecorder(std::ostream& out, const VariableStore& variables) : out_(out)
{
    out_ << "time";
    for (const Token& token : variables.tokens().all()) {
        // A column is kept when the variables already hold a value for the token or a property row
        // feeds it; a token that is neither at this point never gets a column later.
        if (!variables.value(token.number) && !row_of_token(token.number)) continue;
        columns_.push_back(&token);
        out_ << "," << text_cell(std::to_string(token.number) + " " + std::string(token.name));
    }
    out_ << "\n";
}

void FlightRecorder::write(const Packet& packet, const VariableStore& variables)
{
    // The first row's time is 0. Each later row adds the packet-time step, with a backward step
    // counted as 0. Packets at 100.0, 100.5, then 3.0 after a restart, then 3.2 give 0, 0.5, 0.5,
    // 0.7.
    if (rows_ > 0) time_ += std::max(0.0, packet.time - last_packet_time_);
    last_packet_time_ = packet.time;
    out_ << number_cell(time_);
    for (const Token* token : columns_) out_ << "," << cell(variables.value(token->number));
    out_ << "\n";
    ++rows_;
}

void record_flight(FlightGearLink& link, VariableStore& variables, FlightRecorder& recorder,
                   const std::atomic<bool>& stop, const std::function<void(const std::string&)>& note)
{
    const auto start = std::chrono::steady_clock::now();
    const auto now = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    // The 0.25 s wait bounds how long a set stop goes unseen when no packets come; now() counts
    // seconds from the start of this call.
    while (!stop) {
        link.wait(0.25);
        for (const Packet& packet : link.receive(now())) {
            // Feeding first means the row shows what the variables hold after the link's holds are
            // applied, not the raw packet.
            link.feed(packet, variables, now());
            recorder.write(packet, variables);
        }
        for (const std::string& line : link.take_notes()) note(line);
    }
}

}  // namespace host
