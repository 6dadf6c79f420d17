#pragma once

// A host stand-in for each test, and the two ways every behaviour test runs:
// once on the modules built for this machine ("Native/...") and once on the
// real 32-bit Windows modules run on the emulator ("Emulated/..."). A test
// suite is instantiated for both with INSTANTIATE_ON_BOTH_BACKENDS; the
// instantiation's name tells the fixture which modules to load.

#include "host/core/host.h"
#include "tests/module_path.h"
#include "tests/row_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

// Host values that no gauge may trust.
namespace hostile {
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();
}  // namespace hostile

// Host values that several suites set.
namespace token_number {
inline constexpr std::uint32_t tick_counter = 1;
inline constexpr std::uint32_t fuel_selector = 307;  // a whole number
}  // namespace token_number

class HostTest : public ::testing::Test {
protected:
    // `tokens`: the host values the test's modules read.
    explicit HostTest(host::TokenTable tokens = host::gauge_tokens());

    Backend backend() const { return backend_; }
    const host::Module& load(const std::string& name) { return host.load(module_path(name, backend_)); }

    // The key events of one mouse action on a gauge, and nothing before it.
    std::vector<host::KeyEvent> events_from(host::PlacedGauge& gauge, int x, int y,
                                            std::uint32_t action = frame::mouse_left_click)
    {
        host.services().clear_key_events();
        host.mouse(gauge, x, y, action);
        return host.services().key_events();
    }

    const Backend backend_;
    host::Host host;
};

// The one row of a suite that has no table of its own.
struct NoRow {
    const char* name = "Module";
};
inline void PrintTo(const NoRow& row, std::ostream* out)
{
    *out << row.name;
}

// A fixture whose tests have no table: TEST_P(OnBoth<Fixture>, ...) needs an alias.
template <typename Fixture> class OnBoth : public Fixture, public ::testing::WithParamInterface<NoRow> {};

#define INSTANTIATE_ON_BOTH_BACKENDS(Suite, rows)              \
    INSTANTIATE_TEST_SUITE_P(Native, Suite, rows, RowName{}); \
    INSTANTIATE_TEST_SUITE_P(Emulated, Suite, rows, RowName{})

#define ON_BOTH_BACKENDS(Suite) INSTANTIATE_ON_BOTH_BACKENDS(Suite, ::testing::Values(NoRow{}))
