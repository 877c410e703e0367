/*
 * Checks where the overlay panel may sit and how its position survives being stored as text. The
 * geometry half covers keeping a panel inside a frame, its default place, choosing among screens
 * and deciding which moves to report. The store half decodes the text form, writes and rereads it
 * through in-memory preferences, and fits the stored origin to the screens at hand. Coordinates
 * grow upwards, so a rectangle's y is its bottom edge and an origin is the panel's lower left
 * corner. Most checks are tables of named rows run through one parameterised test each.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/src/overlay/overlay_geometry.h"
#include "platform/src/overlay/overlay_origin_store.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

namespace geometry = overlay_geometry;
namespace store = overlay_origin_store;

// With this frame and panel the largest origin that fits is (1440 - 344, 875 - 68) = (1096, 807),
// the corner that several rows below expect.
const QRectF kFrame(0, 0, 1440, 875);
const QSizeF kPanel(344, 68);

struct ClampCase {
  const char* name;
  QPointF origin;
  QSizeF size;
  QPointF expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct. Without it a failure would print the row as raw bytes.
void PrintTo(const ClampCase& c, std::ostream* os) {
  *os << c.name;
}

class OverlayClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(OverlayClampTest, KeepsThePanelInsideTheFrame) {
  const ClampCase& c = GetParam();
  EXPECT_EQ(geometry::clamp(c.origin, c.size, kFrame), c.expected);
}

// A panel larger than the frame can't fit, so it is pinned to the frame's left or bottom edge on
// that axis alone: 1600 wide at x 300 goes to x 0 and keeps its y of 10. The row names become test
// names, which GoogleTest limits to letters, digits and underscores and requires to be unique.
INSTANTIATE_TEST_SUITE_P(
    Origins, OverlayClampTest,
    ::testing::Values(ClampCase{"inside", {100, 200}, kPanel, {100, 200}},
                      ClampCase{"above_and_right", {1400, 900}, kPanel, {1096, 807}},
                      ClampCase{"below_and_left", {-50, -10}, kPanel, {0, 0}},
                      ClampCase{"wider_than_the_frame", {300, 10}, {1600, 68}, {0, 10}},
                      ClampCase{"taller_than_the_frame", {10, 300}, {344, 900}, {10, 0}}),
    [](const auto& info) { return info.param.name; });

// x centres the panel: (1440 - 344) / 2 = 548. y is 72 above the frame's bottom edge. In the
// second frame both are offset by its origin: 1440 + (1920 - 344) / 2 = 2228 and 100 + 72 = 172.
// For the 1600 wide panel centring would give -80, and the result is held at 0.
TEST(OverlayDefaultOrigin, IsCentredAboveTheBottomOfTheFrame) {
  EXPECT_EQ(geometry::defaultOrigin(kPanel, kFrame), QPointF(548, 72));
  EXPECT_EQ(geometry::defaultOrigin(kPanel, QRectF(1440, 100, 1920, 1000)), QPointF(2228, 172));
  EXPECT_EQ(geometry::defaultOrigin({1600, 68}, kFrame), QPointF(0, 72));
}

struct BestFrameCase {
  const char* name;
  QRectF rect;
  // Returned when the rectangle overlaps no screen; it need not be one of the screens.
  std::optional<QRectF> fallback;
  std::optional<QRectF> expected;
};

void PrintTo(const BestFrameCase& c, std::ostream* os) {
  *os << c.name;
}

// The two screens share the edge at x 1000, so a rectangle across it overlaps both.
const QRectF kLeft(0, 0, 1000, 800);
const QRectF kRight(1000, 0, 1000, 800);
const QRectF kElsewhere(5000, 5000, 100, 100);

class OverlayBestFrameTest : public ::testing::TestWithParam<BestFrameCase> {};

TEST_P(OverlayBestFrameTest, IsTheScreenOverlappedMost) {
  const BestFrameCase& c = GetParam();
  // The order of the list matters, because a tie goes to the earlier screen.
  EXPECT_EQ(geometry::bestVisibleFrame(c.rect, {kLeft, kRight}, c.fallback), c.expected);
}

// From x 900, a width of 300 covers 100 of the left screen and 200 of the right, so the right
// wins; a width of 200 covers 100 of each. A rectangle starting at x 2000 meets the right screen's
// edge with zero area, which doesn't count.
INSTANTIATE_TEST_SUITE_P(
    Rects, OverlayBestFrameTest,
    ::testing::Values(
        BestFrameCase{"mostly_right", {900, 10, 300, 50}, std::nullopt, kRight},
        BestFrameCase{"equal_halves_take_the_first", {900, 10, 200, 50}, std::nullopt, kLeft},
        BestFrameCase{
            "touching_an_edge_is_no_overlap", {2000, 10, 200, 50}, kElsewhere, kElsewhere},
        BestFrameCase{
            "off_every_screen_without_fallback", {3000, 10, 200, 50}, std::nullopt, std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct MoveCase {
  const char* name;
  bool programmatic;
  // The origin the program last set, or empty if there is none to compare with.
  std::optional<QPointF> lastProgrammatic;
  bool reported;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

class OverlayMoveRuleTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(OverlayMoveRuleTest, ReportsOnlyTheUsersMoves) {
  const MoveCase& c = GetParam();
  EXPECT_EQ(geometry::shouldReportMove({648, 22}, c.programmatic, c.lastProgrammatic), c.reported);
}

// A move not flagged as programmatic is still held back when it lands on the origin the program
// last set. Half a unit of difference is enough to report it.
INSTANTIATE_TEST_SUITE_P(
    Moves, OverlayMoveRuleTest,
    ::testing::Values(MoveCase{"programmatic", true, std::nullopt, false},
                      MoveCase{"first_user_move", false, std::nullopt, true},
                      MoveCase{"repeats_the_programs_origin", false, QPointF(648, 22), false},
                      MoveCase{"differs_by_a_fraction", false, QPointF(648, 22.5), true}),
    [](const auto& info) { return info.param.name; });

struct DecodeCase {
  const char* name;
  QString text;
  std::optional<QPointF> expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.name;
}

class OverlayOriginDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// Spaces, tabs and no-break spaces around the pieces are tolerated, but a trailing line break is
// not. Numbers must be decimal and finite after conversion, so 1e400, beyond the range of a
// double, is refused although it is well formed.
TEST_P(OverlayOriginDecodeTest, AcceptsOnlyTwoFiniteNumbersInBraces) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(store::decode(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OverlayOriginDecodeTest,
    ::testing::Values(
        DecodeCase{"written_form", "{648, 22}", QPointF(648, 22)},
        DecodeCase{"spaces_around_and_none_after_the_comma", "  {100,200}\t", QPointF(100, 200)},
        DecodeCase{"fractions_signs_and_exponents", "{-12.5, +1e2}", QPointF(-12.5, 100)},
        DecodeCase{"no_space_break_inside", QString::fromUtf8("{\u00a01, 2 }"), QPointF(1, 2)},
        DecodeCase{"three_numbers", "{1, 2, 3}", std::nullopt},
        DecodeCase{"one_number", "{1}", std::nullopt},
        DecodeCase{"text_without_braces", "100, 200", std::nullopt},
        DecodeCase{"a_letter", "{a, 2}", std::nullopt},
        DecodeCase{"not_a_number", "{nan, 3}", std::nullopt},
        DecodeCase{"infinite", "{inf, 3}", std::nullopt},
        DecodeCase{"overflows_to_infinity", "{1e400, 0}", std::nullopt},
        DecodeCase{"hexadecimal", "{0x10, 0}", std::nullopt},
        DecodeCase{"empty_piece", "{, 2}", std::nullopt},
        DecodeCase{"line_break_after", "{100, 200}\n", std::nullopt},
        DecodeCase{"braces_only", "{}", std::nullopt}, DecodeCase{"empty", "", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(OverlayOriginStore, WritesTheFormItReadsBack) {
  MemoryNativePreferences preferences;
  // 0.1 has no exact binary form, so it comes back equal only if enough digits are written.
  for (const QPointF origin : {QPointF(648, 22), QPointF(120.25, -45.5), QPointF(0.1, 1e-3)}) {
    store::write(origin, preferences);
    // With no screens and no fallback there is nothing to clamp against, so the origin returns as
    // stored, even with a negative y.
    const std::optional<QPointF> read = store::read(preferences, kPanel, {}, std::nullopt);
    ASSERT_TRUE(read.has_value());
    // Compared by coordinate because QPointF's own equality is fuzzy and would hide a small loss
    // of digits.
    EXPECT_EQ(read->x(), origin.x());
    EXPECT_EQ(read->y(), origin.y());
  }
  // Pins the exact stored text, including the space after the comma and whole numbers without a
  // decimal point.
  store::write({648, 22}, preferences);
  EXPECT_EQ(preferences.value(store::kKey), engine::EncodableValue(QStringLiteral("{648, 22}")));
}

struct ReadCase {
  const char* name;
  // Empty leaves the key unset, which differs from storing a value of the wrong type.
  std::optional<engine::EncodableValue> stored;
  std::optional<QPointF> expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class OverlayOriginReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(OverlayOriginReadTest, ClampsIntoTheScreenItOverlaps) {
  const ReadCase& c = GetParam();
  MemoryNativePreferences preferences;
  if (c.stored)
    preferences.setValue(store::kKey, *c.stored);
  EXPECT_EQ(store::read(preferences, kPanel, {kFrame}, kFrame), c.expected);
}

// At (1400, 900) the panel lies wholly above the frame's top at 875, and at (5000, 5000) it is far
// away. Both are still brought back to (1096, 807) instead of being dropped; a missing, non-string
// or undecodable value gives no origin.
INSTANTIATE_TEST_SUITE_P(
    Stored, OverlayOriginReadTest,
    ::testing::Values(ReadCase{"inside", engine::EncodableValue("{100, 200}"), QPointF(100, 200)},
                      ReadCase{"beyond_the_top_right", engine::EncodableValue("{1400, 900}"),
                               QPointF(1096, 807)},
                      ReadCase{"on_a_detached_screen", engine::EncodableValue("{5000, 5000}"),
                               QPointF(1096, 807)},
                      ReadCase{"nothing", std::nullopt, std::nullopt},
                      ReadCase{"not_a_string", engine::EncodableValue(12.0), std::nullopt},
                      ReadCase{"unreadable", engine::EncodableValue("10.0,20.0"), std::nullopt}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orvane::platform
