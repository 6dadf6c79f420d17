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

}  // namespace
