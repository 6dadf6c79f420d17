#pragma once

// The aircraft's flight as a pilot describes it, and the flight instruments'
// host values that it gives, each in its token's own unit and sign
// (host/model/tokens.cpp). A pilot's signs: right, nose up and climbing are
// positive; the host's bank is positive to the left.

#include "host/model/variable_store.h"

namespace host {

struct FlightState {
    double indicated_airspeed_knots = 0;
    double true_airspeed_knots = 0;
    double altitude_feet = 0;
    double vertical_speed_feet_per_minute = 0;  // climbing
    double pitch_degrees = 0;                   // nose up
    double bank_degrees = 0;                    // right wing down
    double heading_degrees = 0;                 // 0 to 360, the gyro's and the compass's
    double turn_rate_degrees_per_second = 0;    // turning right
    double slip_ball_widths = 0;                // the ball right of the middle of its tube
};

// The state at this bank (right wing down positive) in a coordinated turn:
// the rate of turn that the bank gives at the true airspeed, the ball in the
// middle.
FlightState coordinated_turn(FlightState state, double bank_degrees);

// Where the state stands `seconds` later: the heading on by the rate of
// turn, the altitude by the vertical speed.
FlightState advanced(FlightState state, double seconds);

// Sets tokens 61, 74, 65, 78, 80, 70, 69, 84 and 83.
void set_flight_state(VariableStore& variables, const FlightState& state);

}  // namespace host
