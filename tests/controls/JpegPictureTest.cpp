// SPDX-License-Identifier: MIT
#include "controls/TJpgImg.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Services.h"
#include "platform/ui/qt/QtBackend.h"
#include "support/EventuallyExpect.h"
#include "support/TempPrefix.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace platform::ui;
using platform::ui::qt::WidgetOf;

namespace {

// Reads Background.dat from the assets directory as raw bytes, in the stored form whose bytes 1 to
// 10 hold the class name "TJPEGImage".
std::vector<std::uint8_t> StoredBackground() {
    std::string bytes =
        testing_support::ReadFile(std::string(VANTOREL_ASSETS_DIR) + "/Background.dat");
    return {bytes.begin(), bytes.end()};
}

// Drops the 15-byte stored-form prefix, leaving the bytes a TJPEGImage is built from directly.
std::vector<std::uint8_t> JpegBytes() {
    auto stored = StoredBackground();
    return {stored.begin() + 15, stored.end()};
}

class JpegPictureTest : public ::testing::Test {
protected:
    // Fixing the screen depth at 24 makes the pixel-format defaults independent of the machine.
    // TearDown sets it back to 0 so later tests do not inherit it.
    void SetUp() override { TJPEGImage::SetScreenColorDepth(24); }
    void TearDown() override { TJPEGImage::SetScreenColorDepth(0); }

    // Yields null when the picture has no graphic or holds a graphic of another kind, since
    // dynamic_cast of either gives null.
    TJPEGImage* Jpeg() { return dynamic_cast<TJPEGImage*>(image.Picture().Graphic()); }

    TFEJpeg image;
};

// The JPEG data must contain the 0xFF 0xC2 progressive frame marker of the JPEG standard. It must
// decode to 294 by 120 in 24 bits with a black pixel at the centre (147, 60).
TEST_F(JpegPictureTest, StoredBackgroundIsTheProgressivePictureOfTheWindow) {
    auto stored = StoredBackground();
    ASSERT_GT(stored.size(), 15u);
    EXPECT_EQ(std::string(stored.begin() + 1, stored.begin() + 11), "TJPEGImage");
    auto jpeg = JpegBytes();
    EXPECT_EQ(jpeg[2], 0xFF);
    std::vector<std::uint8_t> sof2 = {0xFF, 0xC2};
    EXPECT_NE(std::search(jpeg.begin(), jpeg.end(), sof2.begin(), sof2.end()), jpeg.end());
    image.Picture().LoadFromStoredData(stored);
    ASSERT_NE(Jpeg(), nullptr);
    EXPECT_EQ(Jpeg()->Width(), 294);
    EXPECT_EQ(Jpeg()->Height(), 120);
    EXPECT_EQ(Jpeg()->Bitmap().PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(Jpeg()->Bitmap().Pixel(147, 60), clBlack); // the black panel
}

// PictureReactions counts the control's own handling of picture changes: one load gives 1, and
// SetTransparent counts as one more picture change.
TEST_F(JpegPictureTest, APictureChangeRunsTheImagesOwnReactionOnce) {
    image.Picture().LoadFromStoredData(StoredBackground());
    EXPECT_EQ(image.PictureReactions(), 1);
    image.SetTransparent(true); // a further picture change
    EXPECT_EQ(image.PictureReactions(), 2);
}

// One option change, with its expected number of control reactions and whether it drops the
// decoded bitmap.
struct OptionCase {
    const char* name;
    std::function<void(TJPEGProperties&)> change;
    int reactions;  // of the image control's own reaction
    bool redecodes; // the decoded bitmap was dropped
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

class OptionChangeTest : public JpegPictureTest,
                         public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionChangeTest, ReachesTheImageWithTheSpecifiedHandlerCalls) {
    const OptionCase& c = GetParam();
    image.Picture().LoadFromStoredData(StoredBackground());
    // Decodes once up front, so that HasBitmap afterwards shows whether the option change dropped
    // the bitmap.
    Jpeg()->Bitmap();
    int before = image.PictureReactions();
    c.change(image.JPEGProperties());
    // Measured from before, so that the reaction to the load itself is not counted.
    EXPECT_EQ(image.PictureReactions() - before, c.reactions);
    EXPECT_EQ(!Jpeg()->HasBitmap(), c.redecodes);
}

// Each of the five decode options yields two reactions and a dropped bitmap. ProgressiveDisplay
// yields neither, and setting Scale to jsFullSize, the value it already has, does nothing.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionChangeTest,
    ::testing::Values(
        OptionCase{"Scale", [](TJPEGProperties& p) { p.SetScale(jsHalf); }, 2, true},
        OptionCase{"GrayScale", [](TJPEGProperties& p) { p.SetGrayScale(true); }, 2, true},
        OptionCase{"PixelFormat", [](TJPEGProperties& p) { p.SetPixelFormat(jf8Bit); }, 2, true},
        OptionCase{"Performance", [](TJPEGProperties& p) { p.SetPerformance(jpBestSpeed); }, 2,
                   true},
        OptionCase{"Smoothing", [](TJPEGProperties& p) { p.SetSmoothing(false); }, 2, true},
        OptionCase{"ProgressiveDisplayNeitherRepaintsNorDecodes",
                   [](TJPEGProperties& p) { p.SetProgressiveDisplay(true); }, 0, false},
        OptionCase{"SameValueDoesNothing", [](TJPEGProperties& p) { p.SetScale(jsFullSize); }, 0,
                   false}),
    [](const auto& param) { return std::string(param.param.name); });

// Scaled sizes round up. Half of 294 by 120 is 147 by 60. An eighth is 36.75 by 15, giving 37 by
// 15.
TEST_F(JpegPictureTest, ScaledSizesRoundUp) {
    image.Picture().LoadFromStoredData(StoredBackground());
    image.JPEGProperties().SetScale(jsHalf);
    EXPECT_EQ(Jpeg()->Width(), 147);
    EXPECT_EQ(Jpeg()->Height(), 60);
    EXPECT_EQ(Jpeg()->Bitmap().Width(), 147);
    EXPECT_EQ(Jpeg()->Bitmap().Height(), 60);
    image.JPEGProperties().SetScale(jsEighth);
    EXPECT_EQ(Jpeg()->Bitmap().Width(), 37);
    EXPECT_EQ(Jpeg()->Bitmap().Height(), 15);
}

// Opaque widgets over the picture cut its rows into pieces, as the window's list and
// buttons do: every pixel left visible is still the decoded picture's own, at every scale,
// the last rows of a picture too.
TEST_F(JpegPictureTest, DrawnBehindOpaqueWidgetsEveryVisiblePixelIsThePictures) {
    // At jsHalf the bitmap is 147 by 60, so only that top-left part of the window is compared.
    for (TJPEGScale scale : {jsFullSize, jsHalf}) {
        TForm window;
        window.SetBorderStyle(TBorderStyle::bsSingle);
        window.SetBounds(0, 0, 296, 120);
        auto* picture = new TFEJpeg(&window);
        picture->SetBounds(0, 0, 296, 120);
        picture->Picture().LoadFromStoredData(StoredBackground());
        picture->JPEGProperties().SetScale(scale);
        std::vector<QRect> covers;
        for (int i = 0; i < 5; ++i) {
            // The covers sit at x 10, 65, 120, 175 and 230, each 30 wide. They start at y 3, 10,
            // 17, 24 and 31 with heights 80, 71, 62, 53 and 44, so they cut the rows at staggered
            // heights, the last rows included.
            covers.emplace_back(10 + 55 * i, 3 + 7 * i, 30, 80 - 9 * i);
            auto* cover = new TPanel(&window);
            const QRect& r = covers.back();
            cover->SetBounds(r.x(), r.y(), r.width(), r.height());
            // This fill is checked at the end to show the covers really were drawn on top.
            cover->SetColor(RGBColor(255, 0, 255));
        }
        auto* jpeg = dynamic_cast<TJPEGImage*>(picture->Picture().Graphic());
        ASSERT_NE(jpeg, nullptr);
        // Both images are converted to RGB32, so pixel values compare equal whatever format each
        // started in.
        const QImage bitmap =
            platform::ui::qt::ImageOf(jpeg->Bitmap()).convertToFormat(QImage::Format_RGB32);
        const QImage drawn =
            WidgetOf(window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int compared = 0;
        // Only pixels inside the bitmap and outside every cover are compared, and the first
        // mismatch stops the test and reports its coordinates.
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x) {
                bool covered = std::any_of(covers.begin(), covers.end(),
                                           [x, y](const QRect& r) { return r.contains(x, y); });
                if (!covered) {
                    ASSERT_EQ(drawn.pixel(x, y), bitmap.pixel(x, y)) << x << "," << y;
                    ++compared;
                }
            }
        }
        // More than half the bitmap must have been checked, so the test cannot pass just because
        // the covers hide nearly everything.
        EXPECT_GT(compared, bitmap.width() * bitmap.height() / 2);
        // The centre of covers[0], which is QRect(10, 3, 30, 80), is (24, 42), a point well inside
        // the magenta panel.
        EXPECT_EQ(QColor(drawn.pixel(covers[0].center())), QColor(255, 0, 255));
    }
}

// Every combination of progressive display and performance must give an 8-bit palette of at most
// 236 entries, each with equal red, green and blue. GrayScale is reset each round so that the next
// true is a real change and forces a new decode.
TEST_F(JpegPictureTest, GrayScaleIsAPalettePictureOfAtMost236Greys) {
    image.Picture().LoadFromStoredData(StoredBackground());
    for (bool progressive : {false, true}) {
        for (TJPEGPerformance performance : {jpBestQuality, jpBestSpeed}) {
            image.JPEGProperties().SetProgressiveDisplay(progressive);
            image.JPEGProperties().SetPerformance(performance);
            image.JPEGProperties().SetGrayScale(true);
            const TBitmap& bitmap = Jpeg()->Bitmap();
            ASSERT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit);
            EXPECT_LE(bitmap.Palette().size(), 236u);
            for (QRgb c : bitmap.Palette()) {
                EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
            }
            image.JPEGProperties().SetGrayScale(false);
        }
    }
}

// At a depth of 8 a plain TJPEGImage defaults to jf8Bit, but a picture loaded through the control
// gets jf24Bit and decodes to a 24-bit bitmap.
TEST_F(JpegPictureTest, TwentyFourBitsArePinnedOnA256ColourScreen) {
    TJPEGImage::SetScreenColorDepth(8);
    TJPEGImage plain(JpegBytes());
    EXPECT_EQ(plain.PixelFormat(), jf8Bit); // the image's own default there
    image.Picture().LoadFromStoredData(StoredBackground());
    EXPECT_EQ(Jpeg()->PixelFormat(), jf24Bit);
    EXPECT_EQ(Jpeg()->Bitmap().PixelFormat(), TPixelFormat::pf24bit);
}

// While the picture holds a TBitmap the options cause no reaction and the count stays at 1. They
// are kept, though, and the later JPEG receives them: a quarter of 294 is 73.5, rounded up to 74.
TEST_F(JpegPictureTest, ABitmapIgnoresTheOptionsAndALaterJpegReceivesThem) {
    image.Picture().SetGraphic(std::make_unique<TBitmap>(10, 10, TPixelFormat::pf32bit));
    EXPECT_EQ(image.PictureReactions(), 1);
    image.JPEGProperties().SetScale(jsQuarter);
    image.JPEGProperties().SetGrayScale(true);
    EXPECT_EQ(image.PictureReactions(), 1);
    image.Picture().LoadFromStoredData(StoredBackground());
    EXPECT_EQ(image.PictureReactions(), 2);
    EXPECT_EQ(Jpeg()->Scale(), jsQuarter);
    EXPECT_TRUE(Jpeg()->GrayScale());
    EXPECT_EQ(Jpeg()->Width(), 74);
}

// Each property reports its own number, 1 to 6 in the order of the calls here. Repeating an
// unchanged value reports nothing, and Assign copies the values across.
TEST_F(JpegPictureTest, PropertiesRaiseTheirChangeNumbersOnlyOnChange) {
    TJPEGProperties properties;
    std::vector<int> changes;
    properties.OnChange = [&changes](std::uint8_t change) { changes.push_back(change); };
    properties.SetGrayScale(true);
    properties.SetPixelFormat(jf8Bit);
    properties.SetProgressiveDisplay(true);
    properties.SetPerformance(jpBestSpeed);
    properties.SetScale(jsEighth);
    properties.SetSmoothing(false);
    properties.SetSmoothing(false);
    properties.SetScale(jsEighth);
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    TJPEGProperties fresh;
    fresh.Assign(properties);
    EXPECT_EQ(fresh.Scale(), jsEighth);
    EXPECT_FALSE(fresh.Smoothing());
}

// There are four bad inputs: the class name with one byte altered, the data missing its last byte,
// no bytes at all, and the two bytes {10, 'T'}. Each throws EInvalidGraphic and leaves the picture
// without a graphic.
TEST(JpegReaderTest, StoredFormsThatAreNotAPictureRaiseErrors) {
    TPicture picture;
    auto good = StoredBackground();
    auto unknown = good;
    unknown[1] = 'X';
    auto cut = std::vector<std::uint8_t>(good.begin(), good.end() - 1);
    for (const auto& bad :
         {unknown, cut, std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{10, 'T'}}) {
        EXPECT_THROW(picture.LoadFromStoredData(bad), EInvalidGraphic);
    }
    EXPECT_EQ(picture.Graphic(), nullptr);
}

// Errors surface at the point of reading. Half the data still holds a whole header, so Width works
// while Bitmap throws. Overwriting bytes 2 to 59 with 0x5A makes the header itself fail, at Width.
// Empty data fails at Height.
TEST(JpegReaderTest, DamagedAndTruncatedFilesRaiseWhereTheyAreRead) {
    auto jpeg = JpegBytes();
    TJPEGImage truncated(
        std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)));
    EXPECT_EQ(truncated.Width(), 294); // the header is whole
    EXPECT_THROW(truncated.Bitmap(), EInvalidGraphic);
    ASSERT_GT(jpeg.size(), 60u);
    std::vector<std::uint8_t> damaged = {jpeg[0], jpeg[1]};
    damaged.resize(60, 0x5A); // the markers after the start are gone
    damaged.insert(damaged.end(), jpeg.begin() + 60, jpeg.end());
    TJPEGImage broken(damaged);
    EXPECT_THROW(broken.Width(), EInvalidGraphic);
    EXPECT_THROW(broken.Bitmap(), EInvalidGraphic);
    TJPEGImage empty({});
    EXPECT_THROW(empty.Height(), EInvalidGraphic);
}

// ErrorBox is replaced so that errors are collected instead of shown. A picture built from only
// 2000 bytes fails while painting: the error must be reported once with the "JPEG error: " prefix
// and not again on a second repaint.
TEST(JpegControlLifeTest, APictureThatCannotBeDecodedIsToldOnceNotThrownIntoTheEventLoop) {
    std::vector<std::string> errors;
    Services recording = Services::Defaults();
    recording.ErrorBox = [&errors](const std::string& text) { errors.push_back(text); };
    ScopedServices services(recording);
    auto jpeg = JpegBytes();
    TFEJpeg control;
    control.SetBounds(0, 0, 296, 120);
    control.Picture().SetGraphic(
        std::make_unique<TJPEGImage>(std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 2000)));
    control.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(control)));
    WidgetOf(control)->repaint();
    EXPECT_EVENTUALLY_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("JPEG error: ", 0), 0u);
    WidgetOf(control)->repaint();
    QTest::qWait(20);
    EXPECT_EQ(errors.size(), 1u);
}

// Destroys a control holding a decoded, rescaled picture, a case that matters when run under the
// sanitizers.
TEST(JpegControlLifeTest, DestroyingTheControlWithAPictureIsClean) {
    auto control = std::make_unique<TFEJpeg>();
    control->Picture().LoadFromStoredData(StoredBackground());
    control->JPEGProperties().SetScale(jsHalf);
    control.reset(); // runs under the sanitizers too
    SUCCEED();
}

} // namespace
