// How the host reads a gauge's descriptors, on the fixture gauge.

#include "tests/fixture/fixture_tokens.h"
#include "tests/host_test.h"

#include <cmath>

namespace {

using frame::ElementKind;

class DescriptorFixture : public HostTest {
protected:
    DescriptorFixture() : HostTest(fixture::tokens), gauge(host.place(load("Fixture"), "Fixture")) {}

    host::PlacedGauge& gauge;
};

using Descriptors = OnBoth<DescriptorFixture>;
ON_BOTH_BACKENDS(Descriptors);

TEST_P(Descriptors, OneRootAndAnEmptyFollowingListAddsNothing)
{
    host.run_frame();
    ASSERT_EQ(gauge.elements().size(), 4u);
    EXPECT_EQ(gauge.elements()[0].element.kind, ElementKind::static_image);
    EXPECT_EQ(gauge.elements()[1].element.kind, ElementKind::needle);
    EXPECT_EQ(gauge.elements()[2].element.kind, ElementKind::string);
    EXPECT_EQ(gauge.elements()[3].element.kind, ElementKind::icon);
    EXPECT_EQ(gauge.elements()[0].depth, 0);
    EXPECT_EQ(gauge.elements()[3].depth, 1);
}

TEST_P(Descriptors, FailureListIsReadToItsEnd)
{
    host.set_failure(7, true);
    host.set_failure(2, true);
    host.set_failure(9, true);  // bound nowhere
    host.run_frame();
    const auto& bound = gauge.element(ElementKind::needle)->failures;
    ASSERT_EQ(bound.size(), 2u);
    EXPECT_EQ(bound[0].key, 2u);
    EXPECT_EQ(bound[1].key, 7u);
    EXPECT_EQ(bound[1].action, 3u);
}

TEST_P(Descriptors, NeedleWithoutTableTurnsByTheValueInDegrees)
{
    host.variables().set(fixture::token_pointer, 30.0);
    host.run_frame();
    const auto& needle = std::get<host::NeedleShows>(gauge.element(ElementKind::needle)->shows);
    EXPECT_DOUBLE_EQ(needle.rotation_degrees, 30.0);
    EXPECT_FALSE(needle.aim);
}

TEST_P(Descriptors, StringTextIsCutToItsBufferAndTokenZeroReadsZero)
{
    host.variables().set_text(fixture::token_label, "N123AB and more");
    host.run_frame();
    const auto& text = std::get<host::StringShows>(gauge.element(ElementKind::string)->shows);
    EXPECT_EQ(text.text, "N123A");
    EXPECT_EQ(text.value, 0.0);

    host.variables().set_text(fixture::token_label, "OK");
    host.run_frame();
    EXPECT_EQ(std::get<host::StringShows>(gauge.element(ElementKind::string)->shows).text, "OK");
}

struct IconCase {
    const char* name;
    double value;
    int image;
};

class IconValues : public DescriptorFixture, public ::testing::WithParamInterface<IconCase> {};

TEST_P(IconValues, ScaleZeroShowsTheFirstImageUnlessMinusOne)
{
    host.variables().set(fixture::token_lamp, GetParam().value);
    host.run_frame();
    EXPECT_EQ(std::get<host::IconShows>(gauge.element(ElementKind::icon)->shows).image, GetParam().image);
}

INSTANTIATE_ON_BOTH_BACKENDS(IconValues,
                             ::testing::Values(IconCase{"MinusOneHides", -1.0, -1}, IconCase{"ZeroShows", 0.0, 0},
                                               IconCase{"ThreeShowsImageZero", 3.0, 0},
                                               IconCase{"NaNShowsImageZero", std::nan(""), 0}));

// The pointer's token as a host might keep it, in another kind than the
// fixture's own table gives it.
constexpr host::Token pointer_as_whole[] = {{fixture::token_pointer, host::TokenKind::whole, "pointer", "degrees"}};
constexpr host::Token pointer_as_text[] = {{fixture::token_pointer, host::TokenKind::text, "pointer", "any text"}};

TEST_P(Descriptors, IntegerAndTextTokensReachAnElementAsNumbers)
{
    struct Case {
        host::TokenTable tokens;
        host::HostValue value;
        double shown;
    };
    for (const Case& c : {Case{host::TokenTable(pointer_as_whole), std::uint32_t{45}, 45.0},
                          Case{host::TokenTable(pointer_as_text), std::string("not a number"), 0.0}}) {
        host::Host keeping(c.tokens);
        host::PlacedGauge& placed = keeping.place(keeping.load(module_path("Fixture", backend())), "Fixture");
        keeping.variables().set_value(fixture::token_pointer, c.value);
        keeping.run_frame();
        EXPECT_DOUBLE_EQ(std::get<host::NeedleShows>(placed.element(ElementKind::needle)->shows).value, c.shown);
    }
}

// --- The host's own fields ---------------------------------------------------

TEST_P(Descriptors, FailureBindingHostWordSaysWhileItsFailureIsActive)
{
    const host::ModuleSpace& space = gauge.module().space();
    const host::Element& needle = gauge.description().elements[1].element;
    const auto host_words = [&] {
        std::vector<std::uint32_t> words;
        for (std::size_t i = 0; i < 3; ++i) {
            words.push_back(space.read_u32(needle.failure_list + i * space.layout().failure.size +
                                           space.layout().failure.host_word));
        }
        return words;
    };
    host.set_failure(4, true);
    host.run_frame();
    EXPECT_EQ(host_words(), (std::vector<std::uint32_t>{0, 1, 0}));
    host.set_failure(4, false);
    host.run_frame();
    EXPECT_EQ(host_words(), (std::vector<std::uint32_t>{0, 0, 0}));
}

TEST_P(Descriptors, ModuleVariableHostFieldsKeepTheFormLookupsAndValueBefore)
{
    const host::ModuleSpace& space = gauge.module().space();
    const host::Address variable = gauge.description().elements[1].element.sources[0].address;
    const frame::RecordLayout::Variable& fields = space.layout().variable;
    host.variables().set(fixture::token_pointer, 30.0);
    host.run_frame();
    host.variables().set(fixture::token_pointer, 45.0);
    host.run_frame();
    EXPECT_EQ(space.read_u32(variable + fields.host_fields), 1u);  // a 64-bit float
    EXPECT_EQ(space.read_u32(variable + fields.host_fields + 4), 2u);
    EXPECT_EQ(space.read_f64(variable + fields.host_field), 30.0);
    EXPECT_EQ(space.read_f64(variable + fields.value), 45.0);
}

// The host field of each table entry holds the heading at which the needle
// points at that entry, which is where the needle stands at the entry's value.
class TableHostFields : public HostTest, public ::testing::WithParamInterface<NoRow> {};
ON_BOTH_BACKENDS(TableHostFields);

TEST_P(TableHostFields, HoldTheNeedleHeadingAtEachEntry)
{
    host::PlacedGauge& airspeed = host.place(load("Brimsett"), "Airspeed_Kts");
    const host::ModuleSpace& space = airspeed.module().space();
    const frame::RecordLayout::TableEntry& fields = space.layout().table_entry;
    host.run_frame();
    const host::Element needle = airspeed.element(ElementKind::needle)->element;  // a copy: frames replace it
    const host::NeedleFields& table = needle.as<host::NeedleFields>();
    ASSERT_EQ(table.table.size(), 9u);
    for (std::size_t i = 0; i < table.table.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        host.variables().set(needle.sources[0].token, table.table[i].value);
        host.run_frame();
        const double heading =
            std::get<host::NeedleShows>(airspeed.element(ElementKind::needle)->shows).heading_degrees;
        EXPECT_NEAR(space.read_f64(table.table_address + i * fields.size + fields.host_field), heading, 1e-9);
    }
}

// A table in read-only data: the host's write faults, as it would crash the
// simulator, and the gauge is not placed.
TEST_P(TableHostFields, InReadOnlyMemoryRefuseThePlacementNamingTheRecord)
{
    const host::Module& module = load("ReadonlyTable");
    try {
        host.place(module, "Readonly_Table");
        FAIL() << "placed";
    } catch (const host::ModuleFault& fault) {
        const std::string message = fault.what();
        EXPECT_NE(message.find("gauge Readonly_Table: nonlinearity table entry 0 at 0x"), std::string::npos)
            << message;
        EXPECT_NE(message.find("into read-only memory"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

}  // namespace
