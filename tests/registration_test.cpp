// The registration plate driven as the host drives it: a parameter text in,
// the plate's text, font and colour out, and how this host draws them.

#include "host/drawing/bitmaps.h"
#include "host/drawing/render.h"
#include "host/panel/demonstration.h"
#include "tests/host_test.h"

#include <optional>
#include <string>

namespace {

using frame::ElementKind;

// Passed through place(), this null becomes std::nullopt, so the plate is placed with no parameter
// text at all; the EmptyText row, by contrast, passes an empty string.
constexpr const char* null_text = nullptr;  // the header's text address stays null
// All three components at 255. Every row that sets no colour key expects this value, so it is also
// the plate's colour before any text changes it.
constexpr std::uint32_t white_text = 0x00FFFFFF;

// Loads the Brimsett module and places its Registration gauge on the host. The helpers read the
// plate's string element: its text, its fields, and the parameter text as it now stands in the
// module's memory.
class RegistrationFixture : public HostTest {
protected:
    host::PlacedGauge& place(const char* text)
    {
        // The null-versus-empty split matters: null gives std::nullopt, while "" gives an empty
        // string. The NullText and EmptyText rows rely on both reaching the gauge this way.
        host::PlacedGauge& plate =
            host.place(brimsett, "Registration", text ? std::optional<std::string>(text) : std::nullopt);
        // One frame must run after placing. Without it the string element's shows would not yet
        // hold the text the gauge produced, and shown() would read nothing the gauge wrote.
        host.run_frame();
        return plate;
    }

    static const host::ElementState& string_of(const host::PlacedGauge& plate)
    {
        // Dereferences without a check, so the plate must have a string element;
        // PlateAndStringAsDescribed checks that it does.
        return *plate.element(ElementKind::string);
    }
    static std::string shown(const host::PlacedGauge& plate)
    {
        // std::get throws std::bad_variant_access if shows holds anything other than StringShows,
        // which turns a wrong element kind into a test error.
        return std::get<host::StringShows>(string_of(plate).shows).text;
    }
    static const host::StringFields& fields(const host::PlacedGauge& plate)
    {
        return string_of(plate).element.as<host::StringFields>();
    }
    // The parameter text as it stands in the header now.
    std::string parameter_text(const host::PlacedGauge& plate) const
    {
        // Reads from the module's own address space at the address the description holds. Edits
        // the gauge made to the text in place therefore show here, as FontKeyEndsTheParameterText
        // needs.
        return std::string(plate.module().space().text(plate.description().parameter_text, 4096));
    }

    // Members initialise in declaration order, so the module is loaded once per test before any
    // call to place() uses it.
    const host::Module& brimsett = load("Brimsett");
};

using Registration = OnBoth<RegistrationFixture>;
// Instantiates every Registration test once per backend, so each expectation holds for both.
ON_BOTH_BACKENDS(Registration);

TEST_P(Registration, PlateAndStringAsDescribed)
{
    // An empty text leaves the plate on its defaults, so the description and elements checked
    // below are the plate's own.
    host::PlacedGauge& plate = place("");
    const host::GaugeDescription& description = plate.description();
    EXPECT_EQ(description.version, 800u);
    EXPECT_EQ(description.default_width_mm, 150u);
    EXPECT_NE(description.service, 0u);
    ASSERT_EQ(description.mouse_areas.size(), 3u);
    EXPECT_EQ(description.mouse_areas[0].tooltip_id, 0u);
    // (75, 12) is about the middle of the 150 by 25 plate; no mouse area answers there.
    EXPECT_EQ(host.mouse(plate, 75, 12).area, nullptr);

    // The face image comes first, and the string at depth 1 is drawn over it.
    ASSERT_EQ(plate.elements().size(), 2u);
    const host::Element& face = plate.elements()[0].element;
    EXPECT_EQ(face.kind, ElementKind::static_image);
    EXPECT_EQ(face.bitmap_id, 250u);
    EXPECT_EQ(face.image_flags, 0x3u);
    const std::optional<host::Bitmap> bitmap = host::load_bitmap(brimsett, 250);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 150);
    EXPECT_EQ(bitmap->height, 25);

    const host::Element& string = plate.elements()[1].element;
    EXPECT_EQ(plate.elements()[1].depth, 1);
    EXPECT_EQ(string.kind, ElementKind::string);
    EXPECT_EQ(string.position.x, 0);
    EXPECT_EQ(string.position.y, 0);
    EXPECT_EQ(string.image_flags, 0x3u);
    EXPECT_TRUE(string.failures.empty());
    // Every source token is zero: the string reads no simulation variable, and its text comes only
    // from the parameter text.
    for (const host::ValueSource& source : string.sources) EXPECT_EQ(source.token, 0u);
    const host::StringFields& text = string.as<host::StringFields>();
    EXPECT_EQ(text.box.width, 150);
    EXPECT_EQ(text.box.height, 25);
    // Seven characters, the same limit the RegistrationCutTo7 row sees in the shown text.
    EXPECT_EQ(text.character_count, 7u);
    EXPECT_EQ(text.text_colour, white_text);
    EXPECT_EQ(text.background_colour, 0u);
    EXPECT_EQ(text.highlight_colour, 0x005C5C5Cu);
    EXPECT_EQ(text.font_face, "Arial");
    EXPECT_EQ(text.font_weight, 400u);
    EXPECT_EQ(text.character_set, 1u);
    EXPECT_EQ(text.format_flags, 0x25u);
    EXPECT_EQ(std::get<host::StringShows>(plate.elements()[1].shows).value, 0.0);
}

// One plate case: the parameter text, then the text, font face and colour the string must end up
// with. The name only labels the case.
struct PlateRow {
    const char* name;
    const char* text;
    const char* shown;
    const char* font;
    std::uint32_t colour;  // 0x00BBGGRR
};

// Combines the plate fixture with a PlateRow parameter, so each row places its own plate.
class RegistrationPlate : public RegistrationFixture, public ::testing::WithParamInterface<PlateRow> {};

TEST_P(RegistrationPlate, ShowsItsRegistrationInItsFontAndColour)
{
    const PlateRow& row = GetParam();
    // A null row.text reaches place() as null, giving the no-text case.
    const host::PlacedGauge& plate = place(row.text);
    EXPECT_EQ(shown(plate), row.shown);
    EXPECT_EQ(fields(plate).font_face, row.font);
    EXPECT_EQ(fields(plate).text_colour, row.colour);
}

// "tN1 f" followed by 40 X's. The font key takes all 40, but only the first 31 X's survive, as
// long_font_cut records.
const std::string long_font = "tN1 f" + std::string(40, 'X');
const std::string long_font_cut = std::string(31, 'X');

// Rows trace the parsing. A text must start with lowercase t, or the plate keeps N700MS. The
// registration runs to the first blank, stops at 7 characters, and shows underscores as blanks.
// After the blank, r, g and b set components, and only the first of each key counts. An r with no
// digits gives 0, and a blank before the digits is skipped. Out-of-range values, 300 and -1 alike,
// read as 255. The f key takes the rest of the text, cut to 31. A slash keeps the blank in the
// registration, and # ends underscore conversion and key reading.
INSTANTIATE_ON_BOTH_BACKENDS(
    RegistrationPlate,
    ::testing::Values(
        PlateRow{"NullText", null_text, "N700MS", "Arial", white_text},
        PlateRow{"EmptyText", "", "N700MS", "Arial", white_text},
        PlateRow{"NoLeadingT", "xN123", "N700MS", "Arial", white_text},
        PlateRow{"LeadingBlank", " tN123", "N700MS", "Arial", white_text},
        PlateRow{"UpperCaseT", "TN123", "N700MS", "Arial", white_text},
        PlateRow{"RegistrationWithoutBlank", "tN123", "N123", "Arial", white_text},
        PlateRow{"UnderscoreIsABlank", "tN12_3", "N12 3", "Arial", white_text},
        PlateRow{"BareT", "t", "", "Arial", white_text},
        PlateRow{"RedOffGreenOn", "tF_ABCD r0 g255", "F ABCD", "Arial", 0x00FFFF00},
        PlateRow{"FontWithBlanks", "tF_ABCD r255 g255 b0 fArial Black", "F ABCD", "Arial Black", 0x0000FFFF},
        PlateRow{"ComponentAbove255", "tN1 r300 g0 b0", "N1", "Arial", 0x000000FF},
        PlateRow{"ComponentBelow0", "tN1 r-1 g0 b0", "N1", "Arial", 0x000000FF},
        PlateRow{"ComponentsPastThirtyTwoBits", "tN1 r99999999999 g-99999999999 b7", "N1", "Arial", 0x0007FFFF},
        PlateRow{"BareComponentIsZero", "tN1 r g1 b2", "N1", "Arial", 0x00020100},
        PlateRow{"BlankBeforeComponent", "tN1 g 16", "N1", "Arial", 0x00FF10FF},
        PlateRow{"FirstOfEachComponent", "tN1 g0 g128", "N1", "Arial", 0x00FF00FF},
        PlateRow{"ColourKeysOnlyAfterTheBlank", "tr0g0b0", "r0g0b0", "Arial", white_text},
        PlateRow{"FontNameHoldsNoColourKeys", "tN1 g0 fArial Narrow", "N1", "Arial Narrow", 0x00FF00FF},
        PlateRow{"FontNameTakesTheRest", "tN1 fCourier New r0", "N1", "Courier New r0", white_text},
        PlateRow{"FontNameCutTo31", long_font.c_str(), "N1", long_font_cut.c_str(), white_text},
        PlateRow{"EmptyFontName", "tN1 f", "N1", "", white_text},
        PlateRow{"RegistrationCutTo7", "tABCDEFGHIJ r0", "ABCDEFG", "Arial", 0x00FFFF00},
        PlateRow{"UnderscoresInTheCut", "t_A_B_C_D_E", " A B C ", "Arial", white_text},
        PlateRow{"CommentHidesTheBlank", "tN/1_2 r0", "N/1_2 r", "Arial", white_text},
        PlateRow{"CommentStopsUnderscores", "tN_1#_2", "N 1#_2", "Arial", white_text},
        PlateRow{"CommentAfterTheBlank", "tN1_2 #r0 fCourier New", "N1 2", "Arial", white_text},
        PlateRow{"HighBytes", "t\xC4\xD6\xDC r0", "\xC4\xD6\xDC", "Arial", 0x00FFFF00}));

// The font key ends the parameter text, so the plate text and any later
// reading see the registration and colour keys alone.
TEST_P(Registration, FontKeyEndsTheParameterText)
{
    // The font key comes after the colour keys, so the parameter text is cut at " f" while r, g
    // and b still apply.
    const host::PlacedGauge& plate = place("tF_ABCD r255 g255 b0 fArial Black");
    // The text is cut right after the blank that preceded the f key.
    EXPECT_EQ(parameter_text(plate), "tF_ABCD r255 g255 b0 ");
    EXPECT_EQ(shown(plate), "F ABCD");
}

TEST_P(Registration, TextsWithoutAFontKeyStayAsTheyAre)
{
    // Each text keeps its f out of the key position. In the first, the slash keeps the blank
    // inside the registration; in the second, # ends key reading; the third has no f at all.
    for (const char* text : {"tN/1 fArial Black", "tN1 r0 #fArial Black", "tN1"}) {
        EXPECT_EQ(parameter_text(place(text)), text);
    }
}

// A second plate's set-up starts from the colour the first one chose: the
// plate's descriptors are the module's, shared by its placements.
TEST_P(Registration, PlacementsShareFontAndColour)
{
    // Red is set to 0 and the font to Courier New, and both are kept in descriptors the module's
    // placements share.
    const host::PlacedGauge& first = place("tN1 r0 fCourier New");
    const host::PlacedGauge& second = place("tN2 g0");
    // The second plate sets only green to 0. Red stays 0 from the first, and blue is still 255,
    // giving 0x00FF0000.
    EXPECT_EQ(fields(second).text_colour, 0x00FF0000u);
    EXPECT_EQ(fields(second).font_face, "Courier New");
    // Only font and colour are shared; each plate keeps its own registration text.
    EXPECT_EQ(shown(first), "N1");
    EXPECT_EQ(shown(second), "N2");
}

// --- Drawing ----------------------------------------------------------------------------

// Pixels of the text colour appear only where the text is drawn.
TEST_P(Registration, TextIsDrawnInItsColourOnThePlate)
{
    // Red at 255 with green and blue at 0; the picture below is searched for that colour.
    const host::PlacedGauge& plate = place("tN1 r255 g0 b0");
    host::Renderer renderer;
    const host::Picture picture = renderer.render(plate);
    ASSERT_EQ(picture.width(), 150);
    ASSERT_EQ(picture.height(), 25);
    int red = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint32_t pixel = picture.pixel(x, y);
            // Picture pixels hold red in bits 16 to 23, the reverse of the 0x00BBGGRR text colour.
            // The loose bounds admit edge pixels blended with the plate.
            if ((pixel >> 16 & 0xFF) > 200 && (pixel >> 8 & 0xFF) < 60 && (pixel & 0xFF) < 60) ++red;
        }
    }
    // More than 20 strongly red pixels means the lettering itself, not a stray pixel, is in the
    // text colour.
    EXPECT_GT(red, 20);
}

// Each face is drawn with its stand-in, whatever the case of its name; a
// face this host lacks is drawn like Arial.
TEST_P(Registration, FontChosenByTheTextChangesTheLettering)
{
    host::Renderer renderer;
    // Renders one placement, then removes it so the next call starts a new plate. The font chosen
    // by the previous text remains in the shared descriptors, though.
    auto drawn = [&](const char* text) {
        host::PlacedGauge& plate = place(text);
        host::Picture picture = renderer.render(plate);
        host.remove(plate);
        return picture;
    };
    // Drawn before any text sets f, so this picture uses the face from the module's data.
    const host::Picture arial = drawn("tWMW8");  // first: the font is still the data's
    EXPECT_FALSE(host::same_pixels(drawn("tWMW8 fCourier New"), arial));
    // Font lookup ignores case, so both spellings draw the same lettering.
    EXPECT_TRUE(host::same_pixels(drawn("tWMW8 fcourier new"), drawn("tWMW8 fCourier New")));
    // An unknown face draws exactly like the picture taken with the module's own face.
    EXPECT_TRUE(host::same_pixels(drawn("tWMW8 fNo Such Face"), arial));
}

// The demonstration panel's plate shows a registration and font of its own.
TEST_P(Registration, DemonstrationChoosesRegistrationAndFont)
{
    // The demonstration panel's own parameter text for this gauge.
    const host::PlacedGauge& plate = place(host::demo_parameter_text("Registration").c_str());
    EXPECT_NE(shown(plate), "N700MS");
    EXPECT_NE(fields(plate).font_face, "Arial");
    // The chosen face must map to a different family than Arial, or the lettering would look
    // unchanged.
    EXPECT_NE(host::font_for(fields(plate).font_face, 400).family, host::font_for("Arial", 400).family);
}

// One case for font_for: a face and weight in, the expected family and bold flag out.
struct FaceRow {
    const char* name;
    const char* face;
    std::uint32_t weight;
    const char* family;
    bool bold;
};

class PlateFonts : public ::testing::TestWithParam<FaceRow> {};

TEST_P(PlateFonts, FaceHasItsDebianStandIn)
{
    const FaceRow& row = GetParam();
    // Needs no host; font_for maps a face name and weight straight to a family and bold flag.
    const host::FontChoice choice = host::font_for(row.face, row.weight);
    EXPECT_EQ(choice.family, row.family);
    EXPECT_EQ(choice.bold, row.bold);
}

// Rows: the face is matched without regard to case, but a trailing blank makes a different face.
// Weight 700 turns on bold, and Arial Black is bold even at 400. Unknown and empty faces fall back
// to the Arial family, not bold.
INSTANTIATE_TEST_SUITE_P(
    Faces, PlateFonts,
    ::testing::Values(FaceRow{"Arial", "Arial", 400, "Liberation Sans", false},
                      FaceRow{"ArialAnyCase", "aRIAL", 400, "Liberation Sans", false},
                      FaceRow{"ArialHeavyWeight", "Arial", 700, "Liberation Sans", true},
                      FaceRow{"ArialBlackAlwaysBold", "Arial Black", 400, "Liberation Sans", true},
                      FaceRow{"TimesNewRoman", "Times New Roman", 400, "Liberation Serif", false},
                      FaceRow{"CourierNew", "Courier New", 400, "Liberation Mono", false},
                      FaceRow{"Verdana", "Verdana", 400, "DejaVu Sans", false},
                      FaceRow{"GlassGauge", "Glass Gauge", 400, "DSEG14 Classic", false},
                      FaceRow{"Quartz", "Quartz", 400, "DSEG7 Classic", false},
                      FaceRow{"UnknownFace", "Wingdings", 400, "Liberation Sans", false},
                      FaceRow{"TrailingBlankIsAnotherFace", "Arial Black ", 400, "Liberation Sans", false},
                      FaceRow{"EmptyFace", "", 400, "Liberation Sans", false}),
    RowName{});

}  // namespace
