// The home page's pure decisions and decoration geometry.
#include "ui/features/home/home_layout.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>
#include <limits>

#include "tests/support/qt_printers.h"
#include "ui/features/home/home_decorations.h"

namespace orvane {
namespace {

Instant localTime(int year, int month, int day, int hour, int minute, int second = 0) {
  return instantFromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

TEST(HomeLayoutTest, TrackWidths) {
  const qreal inf = std::numeric_limits<qreal>::infinity();
  const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
  const struct {
    const char* name;
    qreal available, m, M, t, T;
    std::optional<TrackWidths> widths;
  } cases[] = {
      {"unbounded", inf, 50, 300, 40, 200, TrackWidths{300, 200}},
      {"not a number", nan, 50, 300, 40, 200, TrackWidths{300, 200}},
      {"room for both", 600, 50, 300, 40, 200, TrackWidths{300, 200}},
      {"exactly the natural widths", 540, 50, 300, 40, 200, TrackWidths{300, 200}},
      // spare 130 - 40 - 50 - 40 = 0 ... shared by what each wants more: E = 250 + 160 = 410.
      {"shared spare", 336, 50, 300, 40, 200,
       TrackWidths{50 + 206 * 250.0 / 410, 40 + 206 * 160.0 / 410}},
      {"no spare", 130, 50, 300, 40, 200, TrackWidths{50, 40}},
      {"stacked", 129, 50, 300, 40, 200, std::nullopt},
      {"nothing wanted", 100, 30, 30, 20, 20, TrackWidths{30, 20}},
  };
  for (const auto& c : cases) {
    const auto widths = trackWidths(c.available, c.m, c.M, c.t, c.T);
    ASSERT_EQ(widths.has_value(), c.widths.has_value()) << c.name;
    if (widths) {
      EXPECT_NEAR(widths->meeting, c.widths->meeting, 1e-9) << c.name;
      EXPECT_NEAR(widths->todo, c.widths->todo, 1e-9) << c.name;
    }
  }
}

TEST(HomeLayoutTest, ShortcutRowsAndStatusByRecorderState) {
  const struct {
    const char* name;
    RecorderState recorder;
    ShortcutRowActions actions;
    std::optional<QString> status;
  } cases[] = {
      {"idle", RecorderIdle{}, {true, true}, std::nullopt},
      {"failed", RecorderFailed{}, {true, true}, QStringLiteral("homeStatusFailed")},
      {"dictating",
       RecorderRecording{RecordingMode::singleSpeaker},
       {true, false},
       QStringLiteral("homeStatusListening")},
      {"meeting",
       RecorderRecording{RecordingMode::multiSpeaker},
       {false, true},
       QStringLiteral("homeStatusRecording")},
      {"paused", RecorderPaused{}, {false, true}, QStringLiteral("recordingPausedStatus")},
      {"processing", RecorderProcessing{}, {false, false}, QStringLiteral("homeStatusProcessing")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shortcutRowActions(c.recorder), c.actions) << c.name;
    EXPECT_EQ(homeStatusKey(c.recorder), c.status) << c.name;
  }
}

TEST(HomeLayoutTest, TodayEntriesAreTodaysUndeletedNewestFirst) {
  const Instant now = localTime(2026, 3, 14, 12, 0);
  auto entry = [](const char* id, Instant created) {
    return EntryItem::make(QString::fromLatin1(id), QStringLiteral("c"), entry_source::legacy,
                           created);
  };
  EntryItem deleted = entry("deleted", localTime(2026, 3, 14, 9, 0));
  deleted.deletedAt = localTime(2026, 3, 14, 10, 0);
  const QList<EntryItem> entries = {
      entry("morning", localTime(2026, 3, 14, 8, 0)),
      entry("yesterday-late", localTime(2026, 3, 13, 23, 59)),
      deleted,
      entry("midnight", localTime(2026, 3, 14, 0, 0)),
      entry("noon", localTime(2026, 3, 14, 11, 59)),
      entry("tomorrow", localTime(2026, 3, 15, 0, 0)),
  };
  QStringList ids;
  for (const EntryItem& e : homeTodayEntries(entries, now))
    ids << e.id;
  EXPECT_EQ(ids, (QStringList{"noon", "morning", "midnight"}));
}

TEST(HomeLayoutTest, SourceLabels) {
  const struct {
    const char* source;
    const char* key;
  } cases[] = {
      {"voiceAgent", "captureSourceVoice"},  {"manual", "captureSourceManual"},
      {"agentAnswer", "captureSourceAgent"}, {"meeting", "captureSourceMeeting"},
      {"legacy", "captureSourceImported"},   {"somethingNew", "captureSourceImported"},
      {"", "captureSourceImported"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(captureSourceKey(QLatin1String(c.source)), QLatin1String(c.key)) << c.source;
}

TEST(HomeLayoutTest, DelayToTheNextWholeMinute) {
  const Instant minute = localTime(2026, 3, 14, 9, 41);
  EXPECT_EQ(delayToNextMinute(minute), Millis(60'000));
  EXPECT_EQ(delayToNextMinute(minute + std::chrono::seconds(59)), Millis(1'000));
  EXPECT_EQ(delayToNextMinute(minute + std::chrono::milliseconds(59'999)), Millis(1));
  // Microseconds round the delay up, so the timer never fires before the minute.
  EXPECT_EQ(delayToNextMinute(minute + std::chrono::microseconds(59'999'001)), Millis(1));
  EXPECT_EQ(delayToNextMinute(minute + std::chrono::microseconds(1)), Millis(60'000));
}

// ---- decorations

TEST(HomeDecorationsTest, GlowTransform) {
  EXPECT_FALSE(heroGlowTransform(QRectF(0, 0, 0, 500)).has_value());
  EXPECT_FALSE(heroGlowTransform(QRectF(0, 0, 800, 0)).has_value());
  const QRectF page(0, 0, 1000, 500);
  const auto transform = heroGlowTransform(page);
  ASSERT_TRUE(transform);
  const QPointF centre(620, 40);
  EXPECT_EQ(transform->map(centre), centre);  // stretched about the centre
  EXPECT_NEAR(transform->m11(), 0.72 * 1000 / 500, 1e-9);
  EXPECT_NEAR(transform->m22(), 0.56, 1e-9);
  const QRadialGradient glow = heroGlowGradient(Qt::red, page);
  EXPECT_EQ(glow.center(), centre);
  EXPECT_EQ(glow.radius(), 500);
}

TEST(HomeDecorationsTest, TextureMaskRunsFromTopRightToBottomLeft) {
  const QLinearGradient mask = heroTextureMask(QRectF(0, 0, 760, 858));
  // 205 degrees: the start lies up and to the right of the end.
  EXPECT_GT(mask.start().x(), mask.finalStop().x());
  EXPECT_LT(mask.start().y(), mask.finalStop().y());
  EXPECT_EQ(mask.stops().at(1), (QGradientStop{0.04, QColor(Qt::black)}));
}

TEST(HomeDecorationsTest, MascotMotionCurves) {
  const struct {
    qreal t;
    qreal openness;
  } blink[] = {
      {0.0, 1.0},
      {0.36666667, 1.0},
      {0.38, 1 - (0.38 - 0.36666667) * 0.84 / 0.02666666},
      {0.40, 0.16},
      {0.435, (0.435 - 0.41) * 0.84 / 0.05 + 0.16},
      {0.46, 1.0},
      {0.9, 1.0},
  };
  for (const auto& c : blink)
    EXPECT_NEAR(mascotEyeOpenness(c.t), c.openness, 1e-6) << c.t;
  const struct {
    qreal t;
    qreal offset;
  } floating[] = {{0.0, 0.0}, {0.25, -32.0}, {0.5, -64.0}, {0.75, -32.0}, {1.0, 0.0}};
  for (const auto& c : floating)
    EXPECT_NEAR(mascotFloatOffset(c.t), c.offset, 1e-3) << c.t;
  // Eased: slow near rest, so a tenth of the way up is well under a tenth of the rise.
  EXPECT_GT(mascotFloatOffset(0.05), -6.4);
  EXPECT_NEAR(mascotFloatOffset(0.2), mascotFloatOffset(0.8), 1e-9);
}

// The figure as the home page draws it (88 pixels high): a frame only where the painted figure
// changes, never closer than a display frame, the whole rise and the blink still there.
TEST(HomeDecorationsTest, MascotFramesFollowThePaintedChanges) {
  const qreal pixelsPerUnit = 88.0 / kMascotDesignHeight;
  const std::vector<MascotFrame> frames = mascotFrames(pixelsPerUnit);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), (MascotFrame{0, 0, 1}));
  qreal highest = 0;
  qreal narrowest = 1;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    EXPECT_GE(frames[i].atMs - frames[i - 1].atMs, kMascotFrameMs) << i;
    EXPECT_FALSE(frames[i].floatOffset == frames[i - 1].floatOffset &&
                 frames[i].eyeOpenness == frames[i - 1].eyeOpenness)
        << "frame " << i << " changes nothing";
    highest = std::min(highest, frames[i].floatOffset);
    narrowest = std::min(narrowest, frames[i].eyeOpenness);
  }
  EXPECT_LT(frames.back().atMs, kMascotCycleMs);
  const qreal stepUnits = kMascotStepPixels / pixelsPerUnit;
  EXPECT_NEAR(highest, -kMascotFloatRise, stepUnits / 2);
  EXPECT_NEAR(narrowest, 0.16, kMascotStepPixels / (75 * pixelsPerUnit));
  // The rise and fall of 6.5 pixels in whole pixels (7 steps each way) and the blink (at most
  // one frame per display frame of its 230 ms of motion, 15): under 30 wake-ups a cycle, where
  // a display's every frame would be 180.
  EXPECT_LE(frames.size(), 30u);
  // Twice the pixels (a doubled device pixel ratio), twice the steps.
  EXPECT_GT(mascotFrames(2 * pixelsPerUnit).size(), frames.size());
}

TEST(HomeDecorationsTest, DarkTextureIsInvertedAndBlurred) {
  QImage picture(9, 9, QImage::Format_ARGB32);
  picture.fill(QColor(200, 180, 160));
  picture.setPixel(4, 4, qRgb(0, 0, 0));
  const QImage light = heroTextureForTheme(picture, false);
  EXPECT_EQ(light, picture);
  const QImage dark = heroTextureForTheme(picture, true).convertToFormat(QImage::Format_ARGB32);
  // Inverted far from the dark pixel; alpha kept.
  EXPECT_EQ(dark.pixel(0, 0), qRgba(55, 75, 95, 255));
  // The blur spreads the one inverted-bright pixel: lower at its centre, raised beside it.
  EXPECT_LT(qRed(dark.pixel(4, 4)), 255);
  EXPECT_GT(qRed(dark.pixel(4, 4)), qRed(dark.pixel(5, 4)));
  EXPECT_GT(qRed(dark.pixel(5, 4)), 55);
  // A uniform picture stays uniform (the kernel sums to one).
  QImage flat(6, 6, QImage::Format_ARGB32);
  flat.fill(QColor(10, 20, 30));
  const QImage blurred = gaussianBlurred(flat, 0.6).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(blurred.pixel(3, 3), qRgba(10, 20, 30, 255));
}

}  // namespace
}  // namespace orvane
