// What the host reads first: Linkage, ImportTable and the module routines.

#include "tests/host_test.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

namespace {

// Brimsett's gauges in the order of its gauge table.
const std::vector<std::string> brimsett_order = {
    "Turn_Coordinator", "Thrust_Controls", "Battery_Switch", "Carb_Temperature", "Registration",
    "Vertical_Speed", "Airspeed_Mph", "Airspeed_Kts", "Magnetic_Compass", "Fuel_Quantity",
    "Tachometer", "Altimeter", "Flaps", "Manifold_Pressure", "Attitude",
    "Suction_Indicator", "Hourmeter", "Oil_Temp_Press", "CHT_Indicator", "Voltmeter",
    "Ammeter", "Gyro_Compass", "Directionnal_Gyro", "Landing_Gear", "Fuel_Selector",
    "Bendix_DME", "VOR1_Indicator", "RMI", "ADF_Indicator", "Tank_Selector",
    "Low_Fuel_Lamp", "Magnetos_Switch", "Panel_Lights_Switch", "Strobe_Lights_Switch", "Nav_Lights_Switch",
    "Landing_Lights_Switch", "Beacon_Lights_Switch", "Stall_Warning_Light", "Starter_Switch", "Pitot_Heat",
    "Avionics_Switch", "Instrument_Zoom", "Fuel_Zoom", "Close_Subpanel", "View_Radios",
    "Show_Yoke", "Landing_View_Toggle", "Nav_Instruments_Toggle", "Kneeboard_Toggle", "ATC_Toggle",
    "Map_Toggle",
};

// The gauges built so far; the table grows toward all 51.
constexpr std::size_t brimsett_built = 51;

using Linkage = OnBoth<HostTest>;
ON_BOTH_BACKENDS(Linkage);

TEST_P(Linkage, BrimsettListsItsGaugesInTableOrderWithANullEnd)
{
    const host::Module& brimsett = load("Brimsett");
    const host::Linkage& linkage = brimsett.linkage();
    EXPECT_EQ(linkage.module_id, 0x13u);
    EXPECT_EQ(linkage.module_version, 0x800u);
    EXPECT_EQ(linkage.flags, 0u);
    EXPECT_EQ(linkage.priority, 0u);
    EXPECT_EQ(linkage.init, linkage.deinit);

    // The list is read up to its null end.
    ASSERT_EQ(linkage.gauges.size(), brimsett_built);
    auto next = brimsett_order.begin();
    for (const host::GaugeDescription& gauge : brimsett.gauges()) {
        EXPECT_EQ(gauge.version, 800u);
        next = std::find(next, brimsett_order.end(), gauge.name);
        ASSERT_NE(next, brimsett_order.end()) << gauge.name << " is out of table order";
        EXPECT_EQ(gauge.lifecycle, (std::array<host::Address, 7>{}));
    }
}

TEST_P(Linkage, OnlyChildAreasCarryACursor)
{
    for (const char* name : {"Brimsett", "Tolvane"}) {
        for (const host::GaugeDescription& gauge : load(name).gauges()) {
            for (const host::MouseArea& area : gauge.mouse_areas) {
                if (area.kind != frame::AreaKind::child) {
                    EXPECT_EQ(area.cursor, frame::cursor_none)
                        << gauge.name << ": area kind " << static_cast<int>(area.kind);
                }
            }
        }
    }
}

TEST_P(Linkage, ImportTableReceivesTheServicesAndEndsWithAZeroEntry)
{
    const host::Module& brimsett = load("Brimsett");
    const std::vector<host::ImportEntry> imports = brimsett.import_table();
    EXPECT_EQ(imports[0].id, 0x0Fu);
    EXPECT_NE(imports[0].address, 0u);
    EXPECT_EQ(imports[0].address, brimsett.service_table());
    EXPECT_EQ(imports[1].id, 0u);
    EXPECT_EQ(imports[1].address, 0u);
}

TEST_P(Linkage, ModuleRoutinesCanBeCalledAnyNumberOfTimes)
{
    const host::Module& brimsett = load("Brimsett");
    host::PlacedGauge& gauge = host.place(brimsett, "Airspeed_Kts");
    for (int i = 0; i < 3; ++i) {
        brimsett.call_module_routine(brimsett.linkage().deinit);
        brimsett.call_module_routine(brimsett.linkage().init);
        brimsett.call_module_routine(brimsett.linkage().deinit);
    }
    host.variables().set(61, 0.0);
    host.run_frame();
    EXPECT_NEAR(std::get<host::NeedleShows>(gauge.element(frame::ElementKind::needle)->shows).aim->y, 71.0, 1e-9);
}

TEST_P(Linkage, UnusableFilesAreRefusedWithOneLine)
{
    const std::string suffix = module_path("x", backend()).substr(module_path("x", backend()).rfind('.'));
    const std::string not_a_module = testing::TempDir() + "not_a_module" + suffix;
    std::ofstream(not_a_module) << "plain text\n";
    for (const std::string& path : {not_a_module, testing::TempDir() + "missing" + suffix}) {
        try {
            host.load(path);
            ADD_FAILURE() << path << " loaded";
        } catch (const host::ModuleError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(path), std::string::npos);
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
    std::remove(not_a_module.c_str());
}

TEST_P(Linkage, PlacingAnUnknownGaugeIsRefused)
{
    EXPECT_THROW(host.place(load("Brimsett"), "Airspeed_Knots"), host::ModuleError);
}

}  // namespace
