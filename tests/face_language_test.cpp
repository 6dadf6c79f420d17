// The hour meter's face is the one bitmap Brimsett holds in two languages,
// US English and French. The host takes the face that its user interface
// language picks, as Windows' resource lookup does: a French host draws the
// French face, any other the English one.

#include "engine/bitmaps.h"
#include "frame/resources.h"
#include "host/emulated/pe_image.h"
#include "tests/emulated/module_files.h"
#include "tests/host_test.h"
#include "win32/environment.h"

#include <vector>

namespace {

// The face in one language, as the Windows module file holds it.
std::vector<unsigned char> face_in(frame::ResourceLanguage language)
{
    const host::emulated::PeImage image(file_bytes(windows_module("Brimsett")));
    for (const host::emulated::ImageResource& r : image.resources()) {
        if (r.type == frame::resource_type_bitmap && r.id == bitmap::hourmeter_face && r.language == language) {
            return {image.bytes().begin() + r.start, image.bytes().begin() + r.start + r.size};
        }
    }
    return {};
}

struct LanguageCase {
    const char* name;
    std::uint16_t ui_language;
    frame::ResourceLanguage face;
};

class HourMeterFace : public HostTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(HourMeterFace, IsTheOneTheHostsLanguagePicks)
{
    const LanguageCase& row = GetParam();
    win32::environment().ui_language = row.ui_language;
    const host::Module& brimsett = load("Brimsett");
    const std::vector<unsigned char> face = brimsett.resource(frame::resource_type_bitmap, bitmap::hourmeter_face);
    ASSERT_FALSE(face.empty());
    EXPECT_EQ(face, face_in(row.face));
    EXPECT_NE(face_in(frame::language_us_english), face_in(frame::language_french));
}

INSTANTIATE_ON_BOTH_BACKENDS(HourMeterFace,
                             ::testing::Values(LanguageCase{"French", 0x040C, frame::language_french},
                                               LanguageCase{"UsEnglish", 0x0409, frame::language_us_english},
                                               LanguageCase{"German", 0x0407, frame::language_us_english},
                                               LanguageCase{"CanadianFrench", 0x0C0C, frame::language_us_english}));

}  // namespace
