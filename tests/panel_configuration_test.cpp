// The panel configuration as authors write it: every form the reader takes,
// and each malformed line reported at its line and column while the rest of
// the file is still read.

#include "host/panel/panel_configuration.h"
#include "tests/row_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using host::Severity;

const std::string byte_order_mark = "\xEF\xBB\xBF";

TEST(PanelConfiguration, ReadsWhatAuthorsWrite)
{
    const std::string text = byte_order_mark +
                             "; a light single\r\n"
                             "[WINDOW TITLES]\r\n"
                             "window00=Main panel\r\n"
                             "Window01=Radios, GPS\r\n"
                             "\r\n"
                             "[Window00]\r\n"
                             "// the instruments\r\n"
                             "SIZE_MM=600, 300\r\n"
                             "Visible=1\r\n"
                             "ident=MAIN_PANEL\r\n"
                             "gauge00=Brimsett!Airspeed_Kts, 10, 20, 120, 120\r\n"
                             "gauge01=Brimsett!Registration,400,260,150\r\n"
                             "Gauge02=Brimsett!Instrument_Zoom, 5, 5,,, b1360 tIFR_MAIN_PANEL, c50\r\n"
                             "[window01]\r\n"
                             "size_mm=400,100\r\n"
                             "position=2\r\n"
                             "visible=0\r\n"
                             "ident=50\r\n"
                             "file=radios.bmp\r\n";
    const host::PanelConfiguration configuration = host::parse_panel_configuration(text, "panel.cfg");
    EXPECT_TRUE(configuration.findings.empty()) << configuration.findings.front().message;
    ASSERT_EQ(configuration.windows.size(), 2u);

    const host::WindowSection& main = configuration.windows[0];
    EXPECT_EQ(main.title, "Main panel");
    EXPECT_EQ(main.size->width, 600);
    EXPECT_EQ(main.size->height, 300);
    EXPECT_TRUE(main.visible);
    EXPECT_EQ(main.ident, 0u);
    ASSERT_EQ(main.placements.size(), 3u);
    const host::Placement& airspeed = main.placements[0];
    EXPECT_EQ(airspeed.module, "Brimsett");
    EXPECT_EQ(airspeed.gauge, "Airspeed_Kts");
    EXPECT_EQ(airspeed.gauge_at.line, 11);
    EXPECT_EQ(airspeed.gauge_at.column, 18);
    EXPECT_EQ(airspeed.position.x, 10);
    EXPECT_EQ(airspeed.position.y, 20);
    EXPECT_EQ(airspeed.width, 120);
    EXPECT_EQ(airspeed.height, 120);
    EXPECT_EQ(main.placements[1].width, 150);
    EXPECT_FALSE(main.placements[1].height);
    const host::Placement& button = main.placements[2];
    EXPECT_FALSE(button.width);
    EXPECT_EQ(button.parameter_text, "b1360 tIFR_MAIN_PANEL, c50");
    EXPECT_EQ(button.text_at.column, 43);

    const host::WindowSection& radios = configuration.windows[1];
    EXPECT_EQ(radios.title, "Radios, GPS");
    EXPECT_FALSE(radios.visible);
    EXPECT_EQ(radios.ident, 50u);
    EXPECT_EQ(radios.position, 2);
    EXPECT_EQ(radios.background, "radios.bmp");
}

struct MalformedCase {
    const char* name;
    std::string line;  // the second line of a window section
    int column;
    Severity severity;
    std::string message;  // a part of it
};

class MalformedLine : public ::testing::TestWithParam<MalformedCase> {};

// The bad line is reported where it is, and the good placement after it is
// still read.
TEST_P(MalformedLine, IsReportedAndTheRestRead)
{
    const MalformedCase& c = GetParam();
    const std::string text = "[Window00]\n" + c.line + "\nsize_mm=600,300\ngauge09=Brimsett!Airspeed_Kts, 0, 0\n";
    const host::PanelConfiguration configuration = host::parse_panel_configuration(text, "panel.cfg");
    const auto on_line_2 = std::find_if(configuration.findings.begin(), configuration.findings.end(),
                                        [](const host::Finding& finding) { return finding.at.line == 2; });
    ASSERT_NE(on_line_2, configuration.findings.end());
    const host::Finding& finding = *on_line_2;
    EXPECT_EQ(host::format_finding("panel.cfg", finding).find("panel.cfg:2:" + std::to_string(c.column) + ": " +
                                                               (c.severity == Severity::error ? "error" : "warning")),
              0u)
        << host::format_finding("panel.cfg", finding);
    EXPECT_NE(finding.message.find(c.message), std::string::npos) << finding.message;
    ASSERT_FALSE(configuration.windows.empty());
    ASSERT_FALSE(configuration.windows[0].placements.empty());
    EXPECT_EQ(configuration.windows[0].placements.back().key, "gauge09");
}

INSTANTIATE_TEST_SUITE_P(
    PanelConfiguration, MalformedLine,
    ::testing::Values(
        MalformedCase{"MissingComma", "gauge00=Brimsett!Airspeed_Kts 10, 20", 30, Severity::error,
                      "is a comma missing?"},
        MalformedCase{"TextForANumber", "gauge00=Brimsett!Airspeed_Kts, 10, twenty", 36, Severity::error,
                      "y wants a whole number, not \"twenty\""},
        MalformedCase{"NumberPastInt", "gauge00=Brimsett!Airspeed_Kts, 10, 99999999999", 36, Severity::error,
                      "(too large)"},
        MalformedCase{"NoSize", "gauge00=Brimsett!Airspeed_Kts, 10, 20, 0", 40, Severity::error,
                      "the width must be more than 0"},
        MalformedCase{"NoPosition", "gauge00=Brimsett!Airspeed_Kts", 30, Severity::error, "wants x and y"},
        MalformedCase{"NoModule", "gauge00=Airspeed_Kts, 10, 20", 9, Severity::error, "begins with MODULE!GAUGE"},
        MalformedCase{"ZeroByte", std::string("gauge00=Brimsett!Air\0speed_Kts, 1, 2", 36), 21, Severity::error,
                      "a zero byte"},
        MalformedCase{"LongLine", "gauge00=Brimsett!Registration, 0, 0,,, t" + std::string(100000, 'X'), 1,
                      Severity::error, "a line holds at most 4096"},
        MalformedCase{"NoEquals", "  gauge00 Brimsett!Airspeed_Kts", 3, Severity::error, "neither NAME=VALUE"},
        MalformedCase{"UnknownKey", "zorder=3", 1, Severity::warning, "zorder is no key"},
        MalformedCase{"UnknownIdent", "ident=GPS_PANNEL", 7, Severity::error, "is no panel window name"},
        MalformedCase{"VisibleTwo", "visible=2", 9, Severity::error, "visible wants 0 or 1"},
        MalformedCase{"SizeOneNumber", "size_mm=600", 9, Severity::error, "size_mm wants WIDTH,HEIGHT"}),
    RowName{});

struct SectionCase {
    const char* name;
    std::string text;
    int line;
    int column;
    std::string message;
};

class MalformedSection : public ::testing::TestWithParam<SectionCase> {};

TEST_P(MalformedSection, IsReportedAtItsHeader)
{
    const SectionCase& c = GetParam();
    const host::PanelConfiguration configuration = host::parse_panel_configuration(c.text, "panel.cfg");
    ASSERT_FALSE(configuration.findings.empty());
    const host::Finding& finding = configuration.findings.front();
    EXPECT_EQ(finding.at.line, c.line);
    EXPECT_EQ(finding.at.column, c.column);
    EXPECT_NE(finding.message.find(c.message), std::string::npos) << finding.message;
}

const std::string window = "[Window00]\nsize_mm=10,10\n";

INSTANTIATE_TEST_SUITE_P(
    PanelConfiguration, MalformedSection,
    ::testing::Values(
        SectionCase{"UnknownSection", window + "[Views]\nzoom=1\n", 3, 1, "[Views] is no section this host reads"},
        SectionCase{"WindowWithoutSize", window + "[Window01]\nident=50\n", 3, 1, "[Window01] has no size_mm"},
        SectionCase{"KeyTwice", window + "Size_MM=20,20\n", 3, 1, "Size_MM is also at line 2 of this section"},
        SectionCase{"WindowTwice", window + " [window00]\nsize_mm=20,20\n", 3, 2, "is also at line 1"},
        SectionCase{"NoClosingBracket", window + "[Window01\nsize_mm=20,20\n", 3, 1, "has no closing ]"},
        SectionCase{"ValueBeforeAnySection", "size_mm=10,10\n" + window, 1, 1, "comes before any section"},
        SectionCase{"TitleOfNoWindow", "[Window Titles]\nWindow05=Spare\n" + window, 2, 1, "no window section"}),
    RowName{});

TEST(PanelConfiguration, MissingFileIsOneLine)
{
    try {
        host::read_panel_configuration("/nonexistent/panel.cfg");
        FAIL() << "read a file that is not there";
    } catch (const host::ConfigurationError& error) {
        EXPECT_STREQ(error.what(), "/nonexistent/panel.cfg: cannot open the panel configuration");
    }
}

}  // namespace
