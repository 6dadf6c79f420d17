// What the host reads first: Linkage, ImportTable and the module routines.

#include "tests/host_test.h"

#include <algorithm>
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
constexpr std::size_t brimsett_built = 2;

using Linkage = HostTest;

TEST_F(Linkage, BrimsettListsItsGaugesInTableOrderWithANullEnd)
{
    const host::Module& brimsett = load("Brimsett");
    const frame::LinkageHead& linkage = brimsett.linkage();
    EXPECT_EQ(linkage.module_id, 0x13u);
    EXPECT_EQ(linkage.module_version, 0x800u);
    EXPECT_EQ(linkage.flags, 0u);
    EXPECT_EQ(linkage.priority, 0u);
    const frame::ModuleRoutine init = linkage.init, deinit = linkage.deinit;
    EXPECT_EQ(init, deinit);

    ASSERT_EQ(brimsett.gauges().size(), brimsett_built);
    const frame::GaugeHeader* end = linkage.gauges[brimsett_built];
    EXPECT_EQ(end, nullptr);
    auto next = brimsett_order.begin();
    for (const frame::GaugeHeader* gauge : brimsett.gauges()) {
        EXPECT_EQ(gauge->version, 800u);
        next = std::find(next, brimsett_order.end(), std::string(gauge->name));
        ASSERT_NE(next, brimsett_order.end()) << gauge->name << " is out of table order";
        const frame::Lifecycle& routines = gauge->lifecycle;
        EXPECT_TRUE(!routines.step_1 && !routines.step_2 && !routines.step_3 && !routines.step_4 &&
                    !routines.step_5 && !routines.step_6 && !routines.step_7);
    }
}

TEST_F(Linkage, OnlyChildAreasCarryACursor)
{
    for (const char* name : {"Brimsett", "Tolvane"}) {
        for (const frame::GaugeHeader* gauge : load(name).gauges()) {
            const frame::MouseArea* area = gauge->mouse_areas;
            do {
                if (area->kind != frame::AreaKind::child) {
                    EXPECT_EQ(area->cursor, frame::cursor_none)
                        << gauge->name << ": area kind " << static_cast<int>(area->kind);
                }
            } while ((area++)->kind != frame::AreaKind::end_of_list);
        }
    }
}

TEST_F(Linkage, ImportTableReceivesTheServicesAndEndsWithAZeroEntry)
{
    const host::Module& brimsett = load("Brimsett");
    const frame::ImportEntry* imports = brimsett.import_table();
    // Copies: the records are packed, so their address fields may sit off their natural alignment.
    const frame::ServiceEntry* services = imports[0].address;
    const frame::ServiceEntry* end = imports[1].address;
    EXPECT_EQ(imports[0].id, 0x0Fu);
    EXPECT_EQ(services, host.services().table());
    EXPECT_EQ(imports[1].id, 0u);
    EXPECT_EQ(end, nullptr);
}

TEST_F(Linkage, ModuleRoutinesCanBeCalledAnyNumberOfTimes)
{
    const host::Module& brimsett = load("Brimsett");
    host::PlacedGauge& gauge = host.place(brimsett, "Airspeed_Kts");
    for (int i = 0; i < 3; ++i) {
        brimsett.linkage().deinit();
        brimsett.linkage().init();
        brimsett.linkage().deinit();
    }
    host.variables().set(61, 0.0);
    host.run_frame();
    EXPECT_NEAR(std::get<host::NeedleShows>(gauge.element(frame::ElementKind::needle)->shows).aim->y, 71.0, 1e-9);
}

TEST_F(Linkage, UnusableFilesAreRefusedWithOneLine)
{
    const std::string not_a_module = testing::TempDir() + "not_a_module" + host::module_beside_program("").substr(
        host::module_beside_program("").rfind('.'));
    std::ofstream(not_a_module) << "plain text\n";
    for (const std::string& path : {not_a_module, testing::TempDir() + "missing.gau"}) {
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

TEST_F(Linkage, PlacingAnUnknownGaugeIsRefused)
{
    EXPECT_THROW(host.place(load("Brimsett"), "Airspeed_Knots"), host::ModuleError);
}

}  // namespace
