// Where the main window's toasts go when the overlay capsule sits over the window.
#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"
#include "ui/shell/toast_placement.h"

namespace orvane {
namespace {

constexpr QSize kWindow(1080, 720);
constexpr QSize kToasts(460, 56);
constexpr int kBottom = 74;

struct PlacementRow {
  const char* name;
  std::optional<QRect> capsule;  // in the window's coordinates
  QRect expected;
  bool clear = true;  // no part of the toasts under the capsule
};

void PrintTo(const PlacementRow& row, std::ostream* out) {
  *out << row.name;
}

class ToastPlacementTest : public ::testing::TestWithParam<PlacementRow> {};

TEST_P(ToastPlacementTest, KeepsTheToastsClearOfTheCapsule) {
  const PlacementRow& row = GetParam();
  const QRect placed = ToastPlacement::place(kWindow, kToasts, kBottom, row.capsule);
  EXPECT_EQ(placed, row.expected);
  if (row.capsule && row.clear) {
    EXPECT_FALSE(placed.intersects(*row.capsule));
  }
  EXPECT_TRUE(QRect(QPoint(0, 0), kWindow).contains(placed));
}

// The standard place: centred, its bottom 74 above the window's bottom (590..646).
const QRect kStandard(310, 590, 460, 56);

INSTANTIATE_TEST_SUITE_P(
    Rows, ToastPlacementTest,
    ::testing::Values(
        PlacementRow{"no_capsule", std::nullopt, kStandard},
        PlacementRow{"capsule_elsewhere", QRect(20, 20, 300, 60), kStandard},
        // The capsule at the bottom of the screen, over the window's foot: the toasts go above.
        PlacementRow{"capsule_over_the_foot", QRect(390, 600, 300, 80),
                     QRect(310, 600 - 12 - 56, 460, 56)},
        // A capsule dragged near the window's top: no room above, so below it.
        PlacementRow{"capsule_near_the_top", QRect(390, 10, 300, 600),
                     QRect(310, 10 + 600 + 12, 460, 56)},
        // A capsule as tall as the window: the toasts go to the top, the least covered place.
        PlacementRow{"capsule_everywhere_but_a_strip", QRect(390, 40, 300, 680),
                     QRect(310, 24, 460, 56), false}),
    [](const ::testing::TestParamInfo<PlacementRow>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace orvane
