// sample_flight: writes the sample flight recording (examples/flights/sample.csv)
// to standard output.
//
//   build/native/bin/sample_flight > examples/flights/sample.csv
//
// Seven minutes from a cold aircraft: battery, beacon and magnetos, engine
// start, avionics and lights, a taxi with a right turn onto runway 27, the
// take-off with flaps at the first notch, wheels and flaps up in the climb, a
// climbing right turn, the level-off into cruise at about 2,600 ft and a left
// turn. The front tank is nearly empty: its lamp blinks once it runs low,
// and half a minute later the pilot selects the rear tank.
//
// The pilot's schedule is keyed tables of time and value; the aircraft
// follows it by simple kinematics (a coordinated turn from the bank, the
// position from the ground speed, no wind), one row a second. Values go
// through the host's own flight state and token table, so each is in its
// token's unit and sign.

#include "host/flight/flight_state.h"
#include "host/model/tokens.h"
#include "host/model/variable_store.h"

#include <csv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using host::VariableStore;

constexpr int duration_seconds = 420;
constexpr double pi = std::numbers::pi;

// --- The pilot's schedule: (seconds, value), straight lines between ------------------

struct Key {
    double time;
    double value;
};

template <std::size_t n> double keyed(const Key (&keys)[n], double t)
{
    if (t <= keys[0].time) return keys[0].value;
    for (std::size_t i = 1; i < n; ++i) {
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            return a.value + (b.value - a.value) * (t - a.time) / (b.time - a.time);
        }
    }
    return keys[n - 1].value;
}

constexpr double lift_off = 114;

constexpr Key throttle[] = {{0, 0}, {6, 0.1}, {40, 0.1}, {42, 0.25}, {75, 0.25}, {80, 0.12}, {90, 0.12},
                            {94, 1}, {300, 1}, {306, 0.72}};
constexpr Key propeller[] = {{0, 1}, {130, 1}, {134, 0.9}, {300, 0.9}, {306, 0.8}};
constexpr Key mixture[] = {{0, 0}, {5, 0}, {6, 1}, {320, 1}, {324, 0.88}};
constexpr Key taxi_speed_knots[] = {{0, 0}, {40, 0}, {45, 10}, {78, 10}, {81, 0}, {90, 0}};
constexpr Key taxi_turn_rate[] = {{0, 0}, {54, 0}, {56, 4}, {76.5, 4}, {78.5, 0}};  // degrees a second, right
constexpr Key indicated_airspeed[] = {{0, 0}, {96, 0}, {112, 55}, {120, 68}, {135, 76}, {298, 76}, {325, 110}};
constexpr Key vertical_speed[] = {{0, 0}, {lift_off, 0}, {122, 750}, {292, 750}, {306, 0}};  // feet a minute
constexpr Key pitch[] = {{0, 0}, {111, 0}, {115, 8}, {130, 7}, {294, 7}, {308, 2}, {330, 1}};
constexpr Key bank[] = {{0, 0},    {160, 0},   {163, 15},  {174, 15}, {177, 0},  // climbing right turn
                        {350, 0},  {353, -20}, {366, -20}, {369, 0}};           // left turn in cruise
constexpr Key heading_bug[] = {{0, 270}, {150, 270}, {152, 325}, {340, 325}, {342, 265}};

struct Click {
    double time;
    const char* click;
};

// The sound-bearing switches, flipped with the mouse (each lever's middle).
constexpr Click clicks[] = {
    {3, "Beacon_Lights_Switch@15,23"}, {15, "Avionics_Switch@15,23"},      {16, "Nav_Lights_Switch@15,23"},
    {84, "Landing_Lights_Switch@15,23"}, {85, "Strobe_Lights_Switch@15,23"}, {86, "Pitot_Heat@15,23"},
};

struct Event {
    double time;
    const char* events;
};

// Everything else the pilot works sends its key event.
constexpr Event events[] = {
    {0, "66080 65957"},        // wheels handle down, front tank
    {2, "66241"},              // battery
    {5, "65635 65635 65635"},  // magnetos: right, left, both
    {7, "66300"},              // starter on
    {10, "66300"},             // starter off: the engine runs
    {82, "65758"},             // flaps to the take-off notch
    {120, "66079"},            // wheels up
    {132, "65759"},            // flaps up
};
constexpr const char* select_rear_tank = "65958";
constexpr double selector_delay = 30;  // seconds from the low fuel lamp to the pilot's hand

// --- Places, in metres east and north of the aircraft's parking place ----------------

constexpr double metres_per_nautical_mile = 1852;
constexpr double metres_per_second_per_knot = metres_per_nautical_mile / 3600;
constexpr double field_elevation_feet = 400;

struct Place {
    double east;
    double north;
};

Place bearing_from_origin(double degrees, double nautical_miles)
{
    const double angle = degrees * pi / 180;
    return {std::sin(angle) * nautical_miles * metres_per_nautical_mile,
            std::cos(angle) * nautical_miles * metres_per_nautical_mile};
}

constexpr double desired_track = 295;  // the GPS leg, from the field to its waypoint
const Place waypoint = bearing_from_origin(desired_track, 18);
constexpr const char* waypoint_name = "TALLY";
constexpr double course = 320;  // set on the course indicator: to the VOR
const Place vor = bearing_from_origin(course, 12);
const Place beacon = bearing_from_origin(250, 6);  // the ADF's

double degrees_within_turn(double degrees)
{
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

// True bearing from a place to another, degrees.
double bearing(Place from, Place to)
{
    return degrees_within_turn(std::atan2(to.east - from.east, to.north - from.north) * 180 / pi);
}

double distance(Place from, Place to)
{
    return std::hypot(to.east - from.east, to.north - from.north);
}

// --- The aircraft --------------------------------------------------------------------

constexpr double tank_gallons_front = 35, tank_gallons_centre = 35, tank_gallons_rear = 26;
constexpr double full_tank = 8388608;
constexpr double low_fuel = 0.05;  // of a tank, where its lamp comes on

struct Aircraft {
    host::FlightState flight = {.altitude_feet = field_elevation_feet, .heading_degrees = 180};
    Place at = {0, 0};
    double ground_speed_knots = 0;
    double rpm = 0;
    double oil_fahrenheit = 60;
    double cylinder_celsius = 15;
    double engine_seconds = 0;
    double front_gallons = 2.7, centre_gallons = 20, rear_gallons = 24;
    bool on_rear_tank = false;
    std::optional<double> rear_tank_at;  // when the pilot selects it
};

double ambient_inches(double feet)
{
    return 29.92 - feet / 1000;
}

double air_celsius(double feet)
{
    return 15 - 2 * feet / 1000;
}

// One second of the schedule: what the pilot does and where it takes the aircraft.
void fly_second(Aircraft& aircraft, double t, double seconds)
{
    const bool running = t >= 10;
    const bool cranking = t >= 7 && t < 10;
    const double target_rpm =
        cranking ? 220 : running ? std::min(700 + 2200 * keyed(throttle, t), 1800 + 900 * keyed(propeller, t)) : 0;
    aircraft.rpm += (target_rpm - aircraft.rpm) * std::min(1.0, seconds / 1.5);
    if (aircraft.rpm > 400) aircraft.engine_seconds += seconds;

    const double running_share = running ? std::min(aircraft.rpm / 2400, 1.0) : 0;
    aircraft.oil_fahrenheit += (60 + 130 * running_share - aircraft.oil_fahrenheit) * seconds / 200;
    aircraft.cylinder_celsius += (15 + 170 * running_share - aircraft.cylinder_celsius) * seconds / 60;

    const double gallons_per_hour =
        running ? (1.5 + 12 * keyed(throttle, t) * aircraft.rpm / 2700) * keyed(mixture, t) : 0;
    double& tank = aircraft.on_rear_tank ? aircraft.rear_gallons : aircraft.front_gallons;
    tank = std::max(0.0, tank - gallons_per_hour * seconds / 3600);
    if (!aircraft.rear_tank_at && aircraft.front_gallons < low_fuel * tank_gallons_front) {
        aircraft.rear_tank_at = std::ceil(t + selector_delay);
    }
    if (aircraft.rear_tank_at && t >= *aircraft.rear_tank_at) aircraft.on_rear_tank = true;

    host::FlightState& flight = aircraft.flight;
    const bool airborne = t >= lift_off;
    flight.indicated_airspeed_knots = keyed(indicated_airspeed, t);
    flight.true_airspeed_knots = flight.indicated_airspeed_knots * (1 + 0.015 * flight.altitude_feet / 1000);
    flight.vertical_speed_feet_per_minute = keyed(vertical_speed, t);
    flight.pitch_degrees = keyed(pitch, t);
    if (airborne) {
        flight = host::coordinated_turn(flight, keyed(bank, t));
        aircraft.ground_speed_knots = flight.true_airspeed_knots;
    } else {
        // On the wheels the ball swings out of a turn.
        flight.turn_rate_degrees_per_second = keyed(taxi_turn_rate, t);
        aircraft.ground_speed_knots = std::max(keyed(taxi_speed_knots, t), flight.true_airspeed_knots);
        const double sideways = aircraft.ground_speed_knots * metres_per_second_per_knot *
                                flight.turn_rate_degrees_per_second * pi / 180 / 9.80665;
        flight.slip_ball_widths = -4 * sideways;
    }
    flight = host::advanced(flight, seconds);
    const double track = flight.heading_degrees * pi / 180;
    const double metres = aircraft.ground_speed_knots * metres_per_second_per_knot * seconds;
    aircraft.at.east += std::sin(track) * metres;
    aircraft.at.north += std::cos(track) * metres;
}

// --- Host values ---------------------------------------------------------------------

constexpr double psf_per_psi = 144;
constexpr double psf_per_inch_of_mercury = 70.7262;

double rankine_from_fahrenheit(double fahrenheit)
{
    return fahrenheit + 459.67;
}

double rankine_from_celsius(double celsius)
{
    return celsius * 1.8 + 491.67;
}

// Degrees from the nose, clockwise.
double relative(double true_bearing, double heading)
{
    return degrees_within_turn(true_bearing - heading);
}

void set_host_values(VariableStore& host, const Aircraft& aircraft, double t)
{
    const host::FlightState& flight = aircraft.flight;
    host::set_flight_state(host, flight);
    const bool running = t >= 10;
    const bool battery = t >= 2;
    const bool avionics = t >= 15;
    const double feet = flight.altitude_feet;

    host.set(1, t * 18);  // host ticks
    host.set(604, t);     // the lamp's clock, seconds
    host.set(558, keyed(throttle, t));
    host.set(559, keyed(propeller, t));
    host.set(560, keyed(mixture, t));
    host.set(67, flight.indicated_airspeed_knots > 50 && flight.indicated_airspeed_knots < 60 &&
                         flight.pitch_degrees > 5 ? 1 : 0);  // the horn at rotation

    host.set(390, aircraft.rpm);
    const double manifold = running ? 10 + (ambient_inches(feet) - 11) * keyed(throttle, t) : ambient_inches(feet);
    host.set(391, manifold * psf_per_inch_of_mercury);
    host.set(425, (running ? 5.5 : battery ? 0.5 : 0) * psf_per_psi);
    host.set(562, (aircraft.rpm > 400 ? 25 + 45 * std::min(aircraft.rpm / 2400, 1.0) : aircraft.rpm / 40) * psf_per_psi);
    host.set(561, rankine_from_fahrenheit(aircraft.oil_fahrenheit));
    host.set(415, rankine_from_celsius(aircraft.cylinder_celsius));
    host.set(341, air_celsius(feet));
    host.set(607, aircraft.engine_seconds);

    const double charging = running ? 2 + 10 * std::exp(-(t - 10) / 40) : 0;
    const double load = t >= 7 && t < 10 ? 25 : (battery ? 3 : 0) + (avionics ? 4 : 0);
    host.set(751, running ? charging : -load);
    host.set(753, running ? 28.2 : battery ? 24.4 : 0);
    host.set(353, running ? 4.2 + 1.0 * std::min(aircraft.rpm / 2400, 1.0) : 0);

    host.set(291, std::floor(aircraft.front_gallons / tank_gallons_front * full_tank));
    host.set(289, std::floor(aircraft.centre_gallons / tank_gallons_centre * full_tank));
    host.set(297, std::floor(aircraft.rear_gallons / tank_gallons_rear * full_tank));

    // The GPS leg from the field to the waypoint.
    const double ground_speed = aircraft.ground_speed_knots * metres_per_second_per_knot;
    const double leg = desired_track * pi / 180;
    const double right_of_leg = aircraft.at.east * std::cos(leg) - aircraft.at.north * std::sin(leg);
    host.set(832, ground_speed);
    host.set(835, distance(aircraft.at, waypoint));
    host.set(836, bearing(aircraft.at, waypoint) * pi / 180);
    host.set(837, -right_of_leg);  // positive: steer right
    host.set(847, desired_track);

    // The VOR ahead on the course, its DME, and the ADF's beacon.
    const double to_vor = bearing(aircraft.at, vor);
    const double vor_miles = distance(aircraft.at, vor) / metres_per_nautical_mile;
    const double closing_knots = std::abs(aircraft.ground_speed_knots * std::cos((to_vor - flight.heading_degrees) * pi / 180));
    host.set(849, std::clamp(std::remainder(to_vor - course, 360) / 10, -1.0, 1.0));
    host.set(853, avionics ? 1 : 0);
    host.set(372, avionics ? vor_miles : -1);
    host.set(373, avionics ? closing_knots : 0);
    host.set(374, avionics && closing_knots > 30 ? vor_miles / closing_knots * 60 : 0);
    host.set(550, relative(to_vor, flight.heading_degrees));
    host.set(39, relative(bearing(aircraft.at, beacon), flight.heading_degrees));
    host.set(855, keyed(heading_bug, t));
}

// --- The recording --------------------------------------------------------------------

// Columns written in every row, in this order.
constexpr std::uint32_t flown[] = {
    61, 74, 65, 78, 80, 70, 69, 84, 83, 855,         // flight instruments
    390, 391, 425, 562, 561, 415, 341, 607,          // engine
    751, 753, 353, 291, 289, 297, 604, 67,           // systems
    558, 559, 560,                                   // levers
    832, 835, 836, 837, 847,                         // GPS
    849, 853, 372, 373, 374, 550, 39, 1,             // radios, tick counter
};

struct Setting {
    std::uint32_t token;
    const char* value;
};

// Set once, in the first row.
constexpr Setting settings[] = {
    {75, "1013.2"}, {76, "29.92"}, {854, "320"}, {22, "0"}, {848, "1"}, {852, "0"}, {850, "0"},
    {355, "1"},     {46, "0"},     {839, waypoint_name},
};

// A cell after a comma, quoted where it holds a comma or a quote.
void write_cell(const std::string& text)
{
    std::putchar(',');
    if (text.find_first_of(",\"") == std::string::npos) {
        std::fputs(text.c_str(), stdout);
    } else {
        csv_fwrite(stdout, text.data(), text.size());
    }
}

void write_header()
{
    std::printf("time");
    const host::TokenTable& tokens = host::gauge_tokens();
    for (const std::uint32_t token : flown) write_cell(std::to_string(token) + " " + std::string(tokens.at(token).name));
    for (const Setting& setting : settings) {
        write_cell(std::to_string(setting.token) + " " + std::string(tokens.at(setting.token).name));
    }
    std::printf(",events,clicks\n");
}

// Four decimals at most, without trailing zeros.
std::string number(double value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string written = text;
    written.erase(written.find_last_not_of('0') + 1);
    if (written.back() == '.') written.pop_back();
    return written == "-0" ? "0" : written;
}

void write_row(const VariableStore& host, const Aircraft& aircraft, int t)
{
    std::printf("%d", t);
    for (const std::uint32_t token : flown) write_cell(number(host.number(token)));
    for (const Setting& setting : settings) write_cell(t == 0 ? setting.value : "");

    std::string sent;
    for (const Event& event : events) {
        if (event.time == t) sent = event.events;
    }
    if (aircraft.rear_tank_at == t) sent += (sent.empty() ? "" : " ") + std::string(select_rear_tank);
    std::string clicked;
    for (const Click& click : clicks) {
        if (click.time == t) clicked = click.click;
    }
    write_cell(sent);
    write_cell(clicked);
    std::printf("\n");
}

}  // namespace

int main()
{
    VariableStore host;
    Aircraft aircraft;
    write_header();
    for (int t = 0; t <= duration_seconds; ++t) {
        if (t > 0) fly_second(aircraft, t, 1);
        set_host_values(host, aircraft, t);
        write_row(host, aircraft, t);
    }
    return 0;
}
