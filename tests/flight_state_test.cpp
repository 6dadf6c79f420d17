// A turn as the flight instruments show it: set through the host's flight
// state, the turn needle, the horizon, the ball and the heading card all
// tell the same direction and the same rate.

#include "host/flight/flight_state.h"
#include "host/panel/demonstration.h"
#include "tests/host_test.h"

#include <cmath>

namespace {

using frame::ElementKind;

int sign(double value)
{
    return (value > 0) - (value < 0);
}

class TurnFixture : public HostTest {
protected:
    // Degrees clockwise from straight up: right of the top is positive.
    double needle() const
    {
        const auto& shows = std::get<host::NeedleShows>(turn.element(ElementKind::needle)->shows);
        return std::remainder(shows.heading_degrees, 360.0);
    }
    // The horizon card's turn, counterclockwise: a right bank's horizon.
    double horizon() const
    {
        return std::get<host::SpriteShows>(attitude.element(ElementKind::sprite)->shows).rotation_degrees;
    }
    double ball_across() const
    {
        return std::get<host::SliderShows>(turn.element(ElementKind::slider)->shows).offset.x;
    }
    // The heading card's turn, counterclockwise, which brings the heading under the index.
    double card() const
    {
        return std::get<host::SpriteShows>(gyro.element(ElementKind::sprite)->shows).rotation_degrees;
    }

    const host::Module& brimsett = load("Brimsett");
    host::PlacedGauge& turn = host.place(brimsett, "Turn_Coordinator");
    host::PlacedGauge& attitude = host.place(brimsett, "Attitude");
    host::PlacedGauge& gyro = host.place(brimsett, "Directionnal_Gyro");
};

struct TurnCase {
    const char* name;
    double bank;    // degrees, right wing down
    int direction;  // 1 right, -1 left
};

class CoordinatedTurn : public TurnFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CoordinatedTurn, NeedleHorizonBallAndHeadingAgree)
{
    const TurnCase& row = GetParam();
    const host::FlightState level = {
        .indicated_airspeed_knots = 100, .true_airspeed_knots = 105, .altitude_feet = 3000, .heading_degrees = 90};
    const host::FlightState turning = host::coordinated_turn(level, row.bank);
    host::set_flight_state(host.variables(), turning);
    host.run_frame();
    EXPECT_EQ(sign(needle()), row.direction);
    EXPECT_EQ(sign(horizon()), row.direction);
    EXPECT_NEAR(horizon(), row.bank, 1e-9);
    EXPECT_NEAR(ball_across(), 0, 1e-9);

    const double card_before = card();
    host::set_flight_state(host.variables(), host::advanced(turning, 1));
    host.run_frame();
    const double degrees_a_second = std::remainder(card() - card_before, 360.0);
    EXPECT_EQ(sign(degrees_a_second), row.direction);
    // Within its stops the needle turns 10 degrees per degree a second.
    EXPECT_NEAR(needle(), 10 * degrees_a_second, 1e-6);
}

INSTANTIATE_ON_BOTH_BACKENDS(CoordinatedTurn,
                             ::testing::Values(TurnCase{"Right", 20, 1}, TurnCase{"Left", -20, -1},
                                               TurnCase{"GentleRight", 8, 1}));

// The demonstration's flight state turns one way on every instrument.
using DemonstrationTurn = OnBoth<TurnFixture>;
ON_BOTH_BACKENDS(DemonstrationTurn);

TEST_P(DemonstrationTurn, NeedleAndHorizonAgree)
{
    host::set_demo_flight_state(host.variables());
    host.run_frame();
    EXPECT_NE(sign(needle()), 0);
    EXPECT_EQ(sign(needle()), sign(horizon()));
    EXPECT_NEAR(ball_across(), 0, 1e-9);
}

}  // namespace
