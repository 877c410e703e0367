// The drag region's gesture rules, as scripts of pointer events, and the disabled chrome host.
#include <gtest/gtest.h>
#include <QMouseEvent>
#include <QTest>

#include "tests/support/ui/widget_lookup.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/hover_pressable.h"
#include "ui/shell/window_chrome.h"
#include "ui/shell/window_drag_region.h"

namespace orvane {
namespace {

// One pointer event of a script.
struct Step {
  enum Kind { press, move, release, cancel } kind;
  Qt::MouseButtons buttons = Qt::NoButton;  // held (press: after it; move: during it)
  QPointF at;
  // Passed on for presses only; the tracker gets no time with a move or a release.
  quint64 ms = 0;
  // Read for a release only. It names the button that went up, which the held buttons no longer
  // show.
  Qt::MouseButton released = Qt::NoButton;
};

Step pressLeft(QPointF at, quint64 ms) {
  return {Step::press, Qt::LeftButton, at, ms};
}
// The time may be left out because no script measures one secondary press against another.
Step pressRight(QPointF at, quint64 ms = 0) {
  return {Step::press, Qt::RightButton, at, ms};
}
Step moveLeft(QPointF at) {
  return {Step::move, Qt::LeftButton, at};
}
Step moveRight(QPointF at) {
  return {Step::move, Qt::RightButton, at};
}
// No position is given, since the tracker's release takes only the button. Whether the pointer
// strayed must be known from the press and the moves before it.
Step releaseLeft() {
  return {Step::release, Qt::NoButton, {}, 0, Qt::LeftButton};
}
Step releaseRight() {
  return {Step::release, Qt::NoButton, {}, 0, Qt::RightButton};
}

struct GestureCase {
  const char* name;
  QList<Step> steps;
  int drags;
  int doubleTaps;
  int secondaryTaps;
};

class DragGestureTest : public ::testing::TestWithParam<GestureCase> {};

TEST_P(DragGestureTest, ActionsOfTheScript) {
  int drags = 0;
  int doubleTaps = 0;
  int secondaryTaps = 0;
  // The callbacks stand in the order drag, double tap, secondary tap. They count rather than set a
  // flag, so an action that fires twice in one script fails the test.
  DragGestureTracker tracker({[&] { ++drags; }, [&] { ++doubleTaps; }, [&] { ++secondaryTaps; }});
  for (const Step& step : GetParam().steps) {
    switch (step.kind) {
      case Step::press:
        tracker.press(step.buttons, step.at, step.ms);
        break;
      case Step::move:
        tracker.move(step.buttons, step.at);
        break;
      case Step::release:
        tracker.release(step.released);
        break;
      case Step::cancel:
        tracker.cancel();
        break;
    }
  }
  EXPECT_EQ(drags, GetParam().drags);
  EXPECT_EQ(doubleTaps, GetParam().doubleTaps);
  EXPECT_EQ(secondaryTaps, GetParam().secondaryTaps);
}

const QPointF kOrigin(100, 20);

// The rows sit close to the limits. A second press 400 ms later and 3 pixels away makes a double
// tap; one 501 ms later, or 4.5 pixels away, does not. A third press at 1800 is only 400 ms after
// the second, yet the count stays 1, because the second press was used up by its pair. A move of
// 3.9 pixels is no drag; one of exactly 4 starts a drag, and the further moves to 40 and 400 do
// not start another. A press 200 ms after a drag does not complete a double tap.
INSTANTIATE_TEST_SUITE_P(
    Table, DragGestureTest,
    ::testing::Values(
        GestureCase{"twoPressesClose",
                    {pressLeft(kOrigin, 1000), releaseLeft(),
                     pressLeft(kOrigin + QPointF(3, 0), 1400), releaseLeft()},
                    0,
                    1,
                    0},
        GestureCase{
            "aThirdQuickPressStartsOver",
            {pressLeft(kOrigin, 1000), releaseLeft(), pressLeft(kOrigin + QPointF(3, 0), 1400),
             releaseLeft(), pressLeft(kOrigin + QPointF(3, 0), 1800), releaseLeft()},
            0,
            1,
            0},
        GestureCase{
            "tooLateForADoubleTap",
            {pressLeft(kOrigin, 1000), releaseLeft(), pressLeft(kOrigin, 1501), releaseLeft()},
            0,
            0,
            0},
        GestureCase{"tooFarForADoubleTap",
                    {pressLeft(kOrigin, 1000), releaseLeft(),
                     pressLeft(kOrigin + QPointF(4.5, 0), 1100), releaseLeft()},
                    0,
                    0,
                    0},
        GestureCase{"movedBelowTheSlop",
                    {pressLeft(kOrigin, 0), moveLeft(kOrigin + QPointF(3.9, 0)), releaseLeft()},
                    0,
                    0,
                    0},
        GestureCase{"movedExactlyTheSlopAndOnAndOn",
                    {pressLeft(kOrigin, 0), moveLeft(kOrigin + QPointF(4, 0)),
                     moveLeft(kOrigin + QPointF(40, 0)), moveLeft(kOrigin + QPointF(400, 30)),
                     releaseLeft()},
                    1,
                    0,
                    0},
        GestureCase{"aDragIsNotHalfADoubleClick",
                    {pressLeft(kOrigin, 1000), moveLeft(kOrigin + QPointF(10, 0)), releaseLeft(),
                     pressLeft(kOrigin, 1200), releaseLeft()},
                    1,
                    0,
                    0},
        GestureCase{"secondaryMovedAway",
                    {pressRight(kOrigin), moveRight(kOrigin + QPointF(5, 0)), releaseRight()},
                    0,
                    0,
                    0},
        GestureCase{"secondaryInPlace", {pressRight(kOrigin), releaseRight()}, 0, 0, 1},
        GestureCase{"bothButtonsAreIgnored",
                    {{Step::press, Qt::LeftButton | Qt::RightButton, kOrigin, 0},
                     {Step::move, Qt::LeftButton | Qt::RightButton, kOrigin + QPointF(20, 0)}},
                    0,
                    0,
                    0},
        GestureCase{"cancelForgetsThePress",
                    {pressLeft(kOrigin, 1000), {Step::cancel}, pressLeft(kOrigin, 1100)},
                    0,
                    0,
                    0}),
    [](const ::testing::TestParamInfo<GestureCase>& info) { return std::string(info.param.name); });

// Events with the time stamps of the window system reach the tracker through the widget.
TEST(WindowDragRegionTest, TheWidgetTimesPressesByTheEventsOwnStamps) {
  int doubleTaps = 0;
  WindowDragRegion region({{}, [&] { ++doubleTaps; }, {}});
  region.resize(200, 40);
  const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                        quint64 ms) {
    QMouseEvent event(type, QPointF(50, 10), region.mapToGlobal(QPointF(50, 10)), button, buttons,
                      Qt::NoModifier);
    // An event built by hand carries the time stamp 0, so without this all the presses would seem
    // to fall at the same moment.
    event.setTimestamp(ms);
    QCoreApplication::sendEvent(&region, &event);
  };
  // The events are sent back to back, so a tracker that read a clock on arrival would take the two
  // presses for a double tap. By their stamps they are 600 ms apart, which is too long, and the
  // count stays 0.
  send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 10'000);
  send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 10'050);
  send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 10'600);  // 600 ms later
  send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 10'650);
  EXPECT_EQ(doubleTaps, 0);
  // Qt reports the second press of a quick pair as this event type instead of a plain press, so
  // the widget has to handle it too. It comes 300 ms after the press at 10'600 and at the same
  // point, and it counts at once, before any release.
  send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, 10'900);
  EXPECT_EQ(doubleTaps, 1);
}

TEST(WindowChromeHostTest, DisabledItIsOnlyItsContentAndClicksReachIt) {
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  int taps = 0;
  auto* content = new HoverPressable(theme);
  content->setOnTap([&] { ++taps; });
  int chromeActions = 0;
  WindowChromeActions actions;
  actions.startDragging = [&] { ++chromeActions; };
  actions.toggleMaximize = [&] { ++chromeActions; };
  // The host takes the content as its child and deletes it with itself, which is why the test
  // never does. The theme is declared first so that it outlives both.
  WindowChromeHost host(theme, content, actions, true, false,
                        WindowCaptionLabels::forLocale(QLocale(QLocale::English)));
  host.resize(800, 500);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  EXPECT_EQ(content->geometry(), host.rect());
  // The content is the only child, so the caption and the resize edges are not merely hidden but
  // were never made or are gone.
  EXPECT_EQ(host.children().size(), 1);
  // The top 30 pixels, where an enabled host lays its caption.
  test::clickInWindow(&host, QPoint(400, 15));
  test::clickInWindow(&host, QPoint(100, 50));
  // Both clicks arrive as taps, the one in the caption's strip included, and neither sets off a
  // window action.
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(chromeActions, 0);
}

TEST(WindowChromeHostTest, EnabledItLaysTheCaptionOverTheContent) {
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  auto* content = new QWidget();
  QStringList calls;
  WindowChromeActions actions;
  actions.minimize = [&] { calls << "minimize"; };
  actions.toggleMaximize = [&] { calls << "toggleMaximize"; };
  actions.requestClose = [&] { calls << "close"; };
  WindowChromeHost host(theme, content, actions, true, true,
                        WindowCaptionLabels::forLocale(QLocale(QLocale::Chinese)));
  host.resize(800, 500);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  const QList<CaptionButton*> buttons = host.findChildren<CaptionButton*>();
  ASSERT_EQ(buttons.size(), 3);
  for (CaptionButton* button : buttons)
    test::click(button);
  // The buttons are clicked in the order findChildren gives them, so this checks their order as
  // well as which action each one runs.
  EXPECT_EQ(calls, (QStringList{"minimize", "toggleMaximize", "close"}));
  EXPECT_EQ(host.findChildren<WindowResizeEdgeRegion*>().size(), 3);
  host.setMaximized(true);
  // Hidden children would still be found, so a count of 0 means that the edge regions no longer
  // belong to the host as soon as setMaximized returns.
  EXPECT_EQ(host.findChildren<WindowResizeEdgeRegion*>().size(), 0);
  // The buttons are looked up afresh instead of through the earlier list, so the check does not
  // depend on setMaximized keeping the same objects. The middle one now offers to restore.
  ASSERT_EQ(host.findChildren<CaptionButton*>().size(), 3);
  EXPECT_EQ(host.findChildren<CaptionButton*>()[1]->glyph(), CaptionGlyph::restore);
}

TEST(WindowCaptionLabelsTest, ChineseForAnyChineseLocale) {
  // A Taiwanese locale gets the simplified text, so the choice goes by language and not by
  // territory or script.
  EXPECT_EQ(WindowCaptionLabels::forLocale(QLocale(QStringLiteral("zh_TW"))).close,
            QStringLiteral("关闭"));
  EXPECT_EQ(WindowCaptionLabels::forLocale(QLocale(QStringLiteral("en_GB"))).restore,
            QStringLiteral("Restore"));
}

TEST(CaptionGlyphPainterTest, TheMinimizeLineSitsOnAHalfPixel) {
  // A stroke one pixel wide centred on 5.5 fills exactly the row from 5 to 6; centred on a whole
  // number it would be smeared over two rows. The maximize square follows the same rule: it runs
  // from 0.5 to 9.5, so its stroke stays inside the 10x10 box.
  const QPainterPath line = CaptionGlyphPainter::path(CaptionGlyph::minimize, 10, 10);
  EXPECT_EQ(line.elementAt(0).y, 5.5);
  EXPECT_EQ(line.elementAt(1).x, 10);
  EXPECT_EQ(CaptionGlyphPainter::path(CaptionGlyph::maximize, 10, 10).boundingRect(),
            QRectF(0.5, 0.5, 9, 9));
}

}  // namespace
}  // namespace orvane
