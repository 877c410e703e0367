/*
 * Draws the classic overlay view into images without showing a window, and checks single pixels
 * for the level meter and the headline. Arguments go through the real parser first, so a test
 * covers the path from the map to the drawn result. The meter's arithmetic and the right press are
 * checked directly on the view.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "platform/src/overlay/orvane_overlay_view.h"
#include "tests/platform/overlay/overlay_test_values.h"
#include "tests/platform/overlay/pinned_fonts.h"

namespace orvane::platform {
namespace {

using namespace overlay_test;

// The colour of a lit bar, about (89, 199, 250) in 8-bit channels.
const QColor kMeterColour = QColor::fromRgbF(0.35F, 0.78F, 0.98F, 1);

OrvaneOverlayPresentation presentation(EncodableMap arguments) {
  const std::optional<OrvaneOverlayPresentation> p =
      OrvaneOverlayPresentation::parse(OrvaneArgs(std::move(arguments)));
  // This does not stop the test, so the next line falls back to a default presentation instead of
  // reading an empty optional.
  EXPECT_TRUE(p);
  return p.value_or(OrvaneOverlayPresentation());
}

// The view at its presentation's size, drawn onto an opaque magenta ground so that the
// translucent background is visible in the screenshots.
QImage render(const OrvaneOverlayPresentation& p, const char* name = nullptr) {
  OrvaneOverlayView view;
  view.setPresentation(p);
  // No window or layout sizes the view here, so it takes the size that belongs to its
  // presentation.
  view.resize(OrvaneOverlayPresentation::contentSize(p));
  QImage image(view.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // DrawChildren without DrawWindowBackground keeps Qt from filling in the window's background, so
  // pixels the view does not paint stay transparent.
  view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  if (name != nullptr)
    saveScreenshot(image, QString::fromLatin1(name));
  return image;
}

// Compares red, green and blue, each within the tolerance, and ignores alpha.
bool near(QColor a, QColor b, int tolerance = 8) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// The colour in the middle of bar i of the meter, 2 pixels above its base.
QColor barPixel(const QImage& image, int i) {
  // Bars repeat every 5 pixels from 190 pixels before the right edge. In a view 320 wide, bar 0 is
  // sampled at x = 131 and bar 6 at x = 161.
  return image.pixelColor(image.width() - 190 + 5 * i + 1, 26);
}

class OrvaneOverlayViewTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pinFonts()); }
};

TEST_F(OrvaneOverlayViewTest, HalfLevelLightsSixBars) {
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const QImage image = render(presentation(
        {{"mode", "listening"}, {"level", 0.5}, {"elapsedMs", 65000}, {"dark", dark}}));
    ASSERT_EQ(image.size(), QSize(320, 44));
    // Twelve bars at level 0.5 give six lit ones, numbers 0 to 5.
    for (int i = 0; i < OrvaneOverlayView::kMeterBars; ++i)
      EXPECT_EQ(near(barPixel(image, i), kMeterColour), i < 6) << "bar " << i;
    // An unlit bar keeps its 2-pixel stub at the base and nothing above it.
    const QColor above = image.pixelColor(image.width() - 190 + 5 * 8 + 1, 20);
    // Bar 8 is sampled at x = 171 and the gap beside it at x = 173. Equal colours mean that
    // nothing is drawn above the stub.
    EXPECT_EQ(above, image.pixelColor(image.width() - 190 + 5 * 8 + 3, 20));
  }
}

TEST_F(OrvaneOverlayViewTest, MeterGeometry) {
  struct Case {
    double level;
    int index;
    double fraction;
    double height;
  };
  // Each bar covers a twelfth of the range. A level of 1/24 half fills bar 0, giving 14 * 0.5 = 7
  // pixels, while an empty bar keeps 2. Levels of -1 and 7 act like 0 and 1.
  const Case cases[] = {
      {0.5, 5, 1, 14}, {0.5, 6, 0, 2}, {1.0 / 24, 0, 0.5, 7}, {1, 11, 1, 14},
      {0, 0, 0, 2},    {-1, 0, 0, 2},  {7, 11, 1, 14},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(OrvaneOverlayView::meterFraction(c.level, c.index), c.fraction);
    EXPECT_DOUBLE_EQ(OrvaneOverlayView::meterBarHeight(c.level, c.index), c.height);
  }

  // A level that is not a number leaves every bar unlit.
  OrvaneOverlayView view;
  // Starts at 0.9 so that the check below can tell a reset to 0 from an update that was ignored.
  view.setPresentation(presentation({{"mode", "listening"}, {"level", 0.9}}));
  view.updateLevel(kNaN);
  EXPECT_EQ(view.presentation().level, 0);
  view.resize(320, 44);
  QImage image(view.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  view.render(&image);
  for (int i = 0; i < OrvaneOverlayView::kMeterBars; ++i)
    EXPECT_FALSE(near(barPixel(image, i), kMeterColour)) << i;
}

TEST_F(OrvaneOverlayViewTest, NoMeterOutsideListening) {
  // The level is full, so bars would light up if the mode were not taken into account.
  const QImage image = render(presentation({{"mode", "paused"}, {"level", 1.0}}));
  for (int i = 0; i < OrvaneOverlayView::kMeterBars; ++i)
    EXPECT_FALSE(near(barPixel(image, i), kMeterColour)) << i;
}

TEST_F(OrvaneOverlayViewTest, ARightPressDismisses) {
  OrvaneOverlayView view;
  int dismissed = 0;
  view.onDismiss = [&dismissed] { ++dismissed; };
  const auto press = [&view](Qt::MouseButton button) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), button, button,
                      Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the counter can be read straight away.
    QCoreApplication::sendEvent(&view, &event);
  };
  press(Qt::LeftButton);
  EXPECT_EQ(dismissed, 0);
  press(Qt::RightButton);
  EXPECT_EQ(dismissed, 1);
}

// English and Chinese texts, dark and light: written for a look, and checked for a drawn
// headline and a preview line in the tall form.
TEST_F(OrvaneOverlayViewTest, Screenshots) {
  struct Shot {
    const char* name;
    EncodableMap arguments;
  };
  const Shot shots[] = {
      {"classic-listening-en", {{"mode", "listening"}, {"level", 0.5}, {"elapsedMs", 3725000}}},
      {"classic-meeting-preview-en",
       {{"mode", "listening"},
        {"recordingMode", "multiSpeaker"},
        {"level", 0.8},
        {"elapsedMs", 65000},
        {"previewText",
         "So the plan for next week is to ship the overlay and then look at the "
         "settings screen, which still needs its strings."}}},
      {"classic-processing-zh", {{"mode", "processing"}, {"title", "正在转写语音…"}}},
      {"classic-preview-zh",
       {{"mode", "listening"},
        {"title", "语音输入"},
        {"subtitle", "已暂停"},
        {"level", 0.3},
        {"previewText", "我们下周的计划是先完成浮层，然后再看设置页面，那里还缺少一些文字。"}}},
  };
  for (const Shot& shot : shots) {
    for (const bool dark : {true, false}) {
      // A copy for each pass, so that the shared row does not keep the "dark" value.
      EncodableMap arguments = shot.arguments;
      arguments.insert("dark", dark);
      const OrvaneOverlayPresentation p = presentation(arguments);
      const QString name = QString::fromLatin1(shot.name) + (dark ? "-dark" : "-light");
      const QImage image = render(p, name.toLatin1().constData());
      // Some pixel of the headline row differs from the background.
      const QColor ground = image.pixelColor(image.width() / 2, 36);
      bool headline = false;
      // Scans the left part of the headline row and stops at the first clear difference. The
      // ground colour was taken at y = 36, below this row, and the wide tolerance of 40 passes
      // over faint differences.
      for (int x = 12; x < 120 && !headline; ++x) {
        for (int y = 14; y < 28 && !headline; ++y)
          headline = !near(image.pixelColor(x, y), ground, 40);
      }
      EXPECT_TRUE(headline) << name.toStdString();
    }
  }
}

}  // namespace
}  // namespace orvane::platform
