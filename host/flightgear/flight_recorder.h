#pragma once

// A flight recorded from FlightGear's packets, written as a flight
// recording (the CSV that host/flight/flight.h reads): one row a packet,
// every token that the variables hold, so that playing it shows what the
// live panel showed.

#include "host/flightgear/flightgear_link.h"
#include "host/model/variable_store.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace host {

class FlightRecorder {
public:
    // The columns: `time`, then every token of the variables' table that
    // they hold a value for or that FlightGear feeds, in the table's order.
    FlightRecorder(std::ostream& out, const VariableStore& variables);

    // One row: the packet's tokens over what the variables hold. The row's
    // time runs on with FlightGear's, from 0, and never back (a FlightGear
    // started again goes on from the last row).
    void write(const Packet& packet, const VariableStore& variables);

    std::size_t rows() const { return rows_; }
    double duration() const { return time_; }

private:
    std::ostream& out_;
    std::vector<const Token*> columns_;
    std::size_t rows_ = 0;
    double time_ = 0;
    double last_packet_time_ = 0;
};

// Records until `stop`: each packet that comes sets the fed tokens of
// `variables` (the panel's defaults for the rest) and writes a row. Each
// note of the link goes to `note`.
void record_flight(FlightGearLink& link, VariableStore& variables, FlightRecorder& recorder,
                   const std::atomic<bool>& stop, const std::function<void(const std::string&)>& note);

}  // namespace host
