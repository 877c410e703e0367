// The main window's saved frame: its text form, and a frame not wholly on a screen moved onto
// one.
#include <gtest/gtest.h>

#include "host/window_frame.h"
#include "tests/support/qt_printers.h"

namespace orvane::test {
namespace {

struct ParseRow {
  const char* name;
  QString text;
  std::optional<QRect> frame;
};

class FrameTextTest : public ::testing::TestWithParam<ParseRow> {};

TEST_P(FrameTextTest, ReadsOnlyAWholeFrame) {
  EXPECT_EQ(window_frame::parse(GetParam().text), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FrameTextTest,
    ::testing::Values(ParseRow{"plain", "10 20 1300 900", QRect(10, 20, 1300, 900)},
                      ParseRow{"negativeOrigin", " -1920  0 800 600 ", QRect(-1920, 0, 800, 600)},
                      ParseRow{"blank", "   ", std::nullopt},
                      ParseRow{"threeFields", "1 2 3", std::nullopt},
                      ParseRow{"fiveFields", "1 2 3 4 5", std::nullopt},
                      ParseRow{"notANumber", "1 2 wide 4", std::nullopt},
                      ParseRow{"noArea", "0 0 0 600", std::nullopt},
                      ParseRow{"absurd", "0 0 99999999 600", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameText, FormatsWhatItParses) {
  const QRect frame(-5, 30, 1280, 880);
  EXPECT_EQ(window_frame::parse(window_frame::format(frame)), frame);
}

struct PlaceRow {
  const char* name;
  QRect frame;
  QRect expected;
};

void PrintTo(const PlaceRow& row, std::ostream* out) {
  *out << row.name;
}

class PlaceOnScreensTest : public ::testing::TestWithParam<PlaceRow> {};

// Two screens side by side; the primary one is the left.
TEST_P(PlaceOnScreensTest, KeepsAFrameWholeOnAScreenAndMovesALostOne) {
  const QRect primary(0, 0, 1920, 1050);
  const QRect second(1920, 0, 1280, 1000);
  EXPECT_EQ(window_frame::placeOnScreens(GetParam().frame, {primary, second}, primary),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PlaceOnScreensTest,
    ::testing::Values(
        PlaceRow{"onPrimary", QRect(100, 100, 1300, 900), QRect(100, 100, 1300, 900)},
        PlaceRow{"onSecond", QRect(2000, 50, 1100, 800), QRect(2000, 50, 1100, 800)},
        // A frame that only touches a screen comes back whole onto it, moved as little as it
        // takes; on the screen that shows most of it.
        PlaceRow{"partlyOn", QRect(-500, 10, 1080, 720), QRect(0, 10, 1080, 720)},
        PlaceRow{"savedOnABiggerScreen", QRect(600, 300, 1600, 900), QRect(320, 150, 1600, 900)},
        PlaceRow{"mostlyOnSecond", QRect(1700, 500, 1280, 880), QRect(1920, 120, 1280, 880)},
        PlaceRow{"acrossBelowBoth", QRect(1000, 900, 1280, 880), QRect(640, 170, 1280, 880)},
        PlaceRow{"onAScreenThatIsGone", QRect(4000, 0, 1280, 880), QRect(320, 85, 1280, 880)},
        PlaceRow{"lostAndLarger", QRect(-9000, -9000, 3000, 2000), QRect(0, 0, 1920, 1050)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test
