/*
 * Checks where the overlay panel stands and what its host reports, stores and cuts, against
 * made-up screens instead of real ones. The host is built from a size, a preference store in
 * memory, a callback for reported origins and an environment of functions for screens, compositor
 * and focus. An origin is placed or clamped by the host and comes back as the panel's frame, the
 * reported moves and the stored string. Frames and origins name the lower left corner with y
 * growing upwards, while QRect values are in Qt's downward coordinates.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "platform/src/overlay/overlay_origin_store.h"
#include "platform/src/overlay/overlay_panel_host.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using Anchor = OverlayHost::ResizeAnchor;

// One screen of 1440 by 900 whose visible frame leaves 25 points at the top, as a menu bar does.
OverlayScreenSpace oneScreen() {
  OverlayScreenSpace space;
  space.primaryBottom = 900;
  space.visibleFrames = {QRectF(0, 0, 1440, 875)};
  space.defaultFrame = space.visibleFrames.front();
  return space;
}

struct HostFixture : ::testing::Test {
  // The host is handed preferences and a callback that writes to moves, so both must be declared
  // before it: members are built in this order and destroyed in reverse.
  MemoryNativePreferences preferences;
  std::vector<QPointF> moves;
  OverlayPanelHost host{QSizeF(344, 68), preferences,
                        [this](QPointF origin) { moves.push_back(origin); },
                        OverlayPanelHost::Environment{.screens = &oneScreen, .compositor = {}}};

  QRectF frame() { return host.panel().frame(); }
  std::optional<engine::EncodableValue> stored() {
    return preferences.value(overlay_origin_store::kKey);
  }
};

// With no origin given the panel is centred, (1440 - 344) / 2 = 548, and stands 72 above the
// bottom of the visible frame. This default is reported and stored just as an explicit origin is.
TEST_F(HostFixture, DefaultPlacementIsReportedStoredAndAppliedInQtCoordinates) {
  host.setOrigin(std::nullopt);
  EXPECT_EQ(frame(), QRectF(548, 72, 344, 68));
  EXPECT_EQ(moves, std::vector<QPointF>{QPointF(548, 72)});
  EXPECT_EQ(stored(), engine::EncodableValue("{548, 72}"));
  // Qt's y grows downwards from the top of the primary screen.
  EXPECT_EQ(host.panel().geometry(), QRect(548, 900 - 72 - 68, 344, 68));
}

struct ResizeCase {
  const char* name;
  QSizeF size;
  Anchor anchor;
  QPointF origin;
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
  *os << c.name;
}

class HostResizeTest : public HostFixture, public ::testing::WithParamInterface<ResizeCase> {};

// The panel starts with its bottom at 300 and its top at 368. The resize may shift the origin but
// does not report it, and the host then treats the shifted origin as known.
TEST_P(HostResizeTest, KeepsTheAnchorsEdgeAndReportsNothing) {
  const ResizeCase& c = GetParam();
  host.setOrigin(QPointF(500, 300));
  moves.clear();
  host.setContentSize(c.size, c.anchor);
  EXPECT_EQ(frame(), QRectF(c.origin, c.size));
  EXPECT_TRUE(moves.empty());
  // Moving to where the resize put the panel is no new origin either.
  host.setOrigin(c.origin);
  EXPECT_TRUE(moves.empty());
}

// Growing from 68 to 124 adds 56: about the centre the bottom drops by half, 300 - 28 = 272, from
// the top by all of it, 368 - 124 = 244. Widening by 124 about the centre moves the left edge by
// 62 to 438. A height of 900 from the top would give 368 - 900 = -532, which the clamp raises to
// 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, HostResizeTest,
    ::testing::Values(ResizeCase{"taller_about_the_centre", {344, 124}, Anchor::center, {500, 272}},
                      ResizeCase{"taller_from_the_top", {344, 124}, Anchor::top, {500, 244}},
                      ResizeCase{"wider_about_the_centre", {468, 68}, Anchor::center, {438, 300}},
                      ResizeCase{"same_size", {344, 68}, Anchor::top, {500, 300}},
                      ResizeCase{"clamped_into_the_screen", {344, 900}, Anchor::top, {500, 0}}),
    [](const auto& info) { return info.param.name; });

// Origins are compared after clamping: (1400, 900) becomes (1440 - 344, 875 - 68) = (1096, 807),
// so asking for exactly that point next adds no third report.
TEST_F(HostFixture, TellsEachDistinctOriginOnce) {
  host.setOrigin(QPointF(100, 200));
  host.setOrigin(QPointF(100, 200));
  host.setOrigin(QPointF(1400, 900));  // clamped
  host.setOrigin(QPointF(1096, 807));
  EXPECT_EQ(moves, (std::vector<QPointF>{{100, 200}, {1096, 807}}));
  EXPECT_EQ(stored(), engine::EncodableValue("{1096, 807}"));
}

// A stored origin off the screen is clamped on restore, and one holding nan counts as nothing
// stored.
TEST_F(HostFixture, RestoresTheRememberedOriginElseTheDefault) {
  host.restoreSavedOrigin();
  EXPECT_EQ(frame().topLeft(), QPointF(548, 72));
  preferences.setValue(overlay_origin_store::kKey, engine::EncodableValue("{1400, 900}"));
  host.restoreSavedOrigin();
  EXPECT_EQ(frame().topLeft(), QPointF(1096, 807));
  preferences.setValue(overlay_origin_store::kKey, engine::EncodableValue("{nan, 3}"));
  host.restoreSavedOrigin();
  EXPECT_EQ(frame().topLeft(), QPointF(548, 72));
}

TEST_F(HostFixture, ADisplayChangeMovesOnlyAShownPanel) {
  preferences.setValue(overlay_origin_store::kKey, engine::EncodableValue("{100, 200}"));
  host.handleDisplayChange();
  EXPECT_TRUE(moves.empty());
  host.present();
  host.handleDisplayChange();
  EXPECT_EQ(moves, std::vector<QPointF>{QPointF(100, 200)});
  host.hide();
}

// The application keeps what the person must read clear of the panel: it hears where the
// panel is after every show, move and resize, and that it is gone once hidden, each once.
TEST_F(HostFixture, TellsItsFrameWhileItShows) {
  std::vector<std::optional<QRect>> frames;
  // The callback hears the present state at once, nullopt for a panel not yet shown. The setOrigin
  // before present adds no entry, so the first show makes the second one.
  host.setOnFrameChanged([&frames](std::optional<QRect> frame) { frames.push_back(frame); });
  ASSERT_EQ(frames, (std::vector<std::optional<QRect>>{std::nullopt}));
  host.setOrigin(std::nullopt);
  host.present();
  QCoreApplication::processEvents();
  ASSERT_EQ(frames.size(), 2u);
  ASSERT_TRUE(frames.back().has_value());
  EXPECT_EQ(frames.back()->size(), QSize(344, 68));
  EXPECT_EQ(*frames.back(), host.panel().frameGeometry());

  host.setOrigin(QPointF(100, 200));
  QCoreApplication::processEvents();
  ASSERT_TRUE(frames.back().has_value());
  EXPECT_EQ(*frames.back(), host.panel().frameGeometry());
  host.setContentSize(QSizeF(400, 92), Anchor::center);
  QCoreApplication::processEvents();
  EXPECT_EQ(frames.back()->size(), QSize(400, 92));

  // The test leaves open how many entries the move and the resize add, so hiding is measured from
  // here.
  const std::size_t before = frames.size();
  host.hide();
  QCoreApplication::processEvents();
  EXPECT_EQ(frames.size(), before + 1);
  EXPECT_EQ(frames.back(), std::nullopt);
  host.hide();
  EXPECT_EQ(frames.size(), before + 1);
}

// With no visible frame there is nothing to centre in or clamp to: the default and the restore
// report nothing, and an explicit origin is taken as given.
TEST(OverlayPanelHost, WithoutAScreenKeepsThePanelWhereItIs) {
  MemoryNativePreferences preferences;
  std::vector<QPointF> moves;
  OverlayScreenSpace none;
  OverlayPanelHost host(QSizeF(344, 68), preferences, [&](QPointF o) { moves.push_back(o); },
                        {.screens = [none] { return none; }, .compositor = {}});
  host.setOrigin(std::nullopt);
  host.restoreSavedOrigin();
  EXPECT_TRUE(moves.empty());
  host.setOrigin(QPointF(-500, 7000));  // unclamped
  EXPECT_EQ(host.panel().frame().topLeft(), QPointF(-500, 7000));
}

// Two screens side by side, the primary on the left; the second is 1920 by 1080.
OverlayScreenSpace twoScreens() {
  OverlayScreenSpace space;
  space.primaryBottom = 900;
  // The second frame spans y from -180 to 900, which is 0 to 1080 in Qt's terms: both screens
  // reach equally high and the second goes 180 lower.
  space.visibleFrames = {QRectF(0, 0, 1440, 875), QRectF(1440, -180, 1920, 1080)};
  space.defaultFrame = space.visibleFrames.front();
  return space;
}

TEST(OverlayPanelHost, TheDefaultPlaceIsOnTheScreenOfTheFocusedWindow) {
  MemoryNativePreferences preferences;
  // Captured by reference, so each reassignment below changes what the next placement sees.
  std::optional<QRect> focused = QRect(2000, 100, 800, 600);  // Qt coordinates, second screen
  OverlayPanelHost host(
      QSizeF(344, 68), preferences, {},
      {.screens = &twoScreens, .compositor = {}, .focusedWindow = [&] { return focused; }});
  host.setOrigin(std::nullopt);
  // Centred on the second screen, 72 above the bottom of its visible frame.
  EXPECT_EQ(host.panel().frame().topLeft(), QPointF(1440 + 960 - 172, -180 + 72));

  // No focused window, or one on no screen: the screens' own default.
  focused.reset();
  host.setOrigin(std::nullopt);
  EXPECT_EQ(host.panel().frame().topLeft(), QPointF(548, 72));
  focused = QRect(-5000, -5000, 100, 100);
  host.setOrigin(std::nullopt);
  EXPECT_EQ(host.panel().frame().topLeft(), QPointF(548, 72));

  // A remembered origin stays where the user put it, whatever has the focus.
  focused = QRect(2000, 100, 800, 600);
  preferences.setValue(overlay_origin_store::kKey, engine::EncodableValue("{100, 200}"));
  host.restoreSavedOrigin();
  EXPECT_EQ(host.panel().frame().topLeft(), QPointF(100, 200));
}

TEST(OverlayPanelHost, CutsThePanelToItsContentOnlyWithoutACompositor) {
  MemoryNativePreferences preferences;
  bool compositing = true;
  OverlayPanelHost host(
      QSizeF(344, 68), preferences, {},
      {.screens = &oneScreen, .compositor = [&] { return std::optional<bool>(compositing); }});
  QWidget content;
  host.setContentWidget(&content);
  host.present();
  EXPECT_FALSE(host.panel().isShaped());
  // The compositor is asked again on each present, so the cut appears on a panel that is already
  // shown.
  compositing = false;
  host.present();
  EXPECT_TRUE(host.panel().isShaped());
  host.hide();
  host.setContentWidget(nullptr);
  EXPECT_EQ(content.parentWidget(), nullptr);  // handed back, not deleted
}

}  // namespace
}  // namespace orvane::platform
