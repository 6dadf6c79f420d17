#include "host/flight/flight_state.h"

#include <cmath>
#include <numbers>

namespace host {
namespace {

constexpr double gravity = 9.80665;                 // metres per second squared
constexpr double metres_per_second_per_knot = 1852.0 / 3600;
constexpr double feet_per_metre = 3.28084;
constexpr double radians_per_degree = std::numbers::pi / 180;

// Token 70: 256 units turn the needle 10 degrees, and the face marks a turn
// of 3 degrees a second (two minutes a turn) at 30 degrees.
constexpr double turn_units_per_degree_per_second = 256;
// Token 69 moves the ball half a pixel per unit; the ball is 26 pixels wide.
constexpr double slip_units_per_ball_width = 26 / 0.5;

double within_turn(double degrees)
{
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

}  // namespace

FlightState coordinated_turn(FlightState state, double bank_degrees)
{
    const double speed = state.true_airspeed_knots * metres_per_second_per_knot;
    const double rate = speed > 0 ? gravity * std::tan(bank_degrees * radians_per_degree) / speed : 0.0;
    state.bank_degrees = bank_degrees;
    state.turn_rate_degrees_per_second = rate / radians_per_degree;
    state.slip_ball_widths = 0;
    return state;
}

FlightState advanced(FlightState state, double seconds)
{
    state.heading_degrees = within_turn(state.heading_degrees + state.turn_rate_degrees_per_second * seconds);
    state.altitude_feet += state.vertical_speed_feet_per_minute * seconds / 60;
    return state;
}

void set_flight_state(VariableStore& variables, const FlightState& state)
{
    variables.set(61, state.indicated_airspeed_knots);                                    // knots
    variables.set(74, state.altitude_feet);                                               // feet
    variables.set(65, state.vertical_speed_feet_per_minute / 60 / feet_per_metre * 256);  // metres a second x 256
    variables.set(78, state.pitch_degrees);                                               // nose up
    variables.set(80, -state.bank_degrees);                                               // left wing down
    variables.set(70, state.turn_rate_degrees_per_second * turn_units_per_degree_per_second);
    variables.set(69, state.slip_ball_widths * slip_units_per_ball_width);
    variables.set(84, within_turn(state.heading_degrees));  // gyro
    variables.set(83, within_turn(state.heading_degrees));  // compass
}

}  // namespace host
