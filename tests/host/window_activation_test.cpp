// The launch's startup id that a second start hands to the running copy: the X server time it
// carries, the one made when no launcher gave one, and the message that ends the launch's
// feedback.
#include <gtest/gtest.h>

#include "host/window_activation.h"

namespace orvane::test {
namespace {

using window_activation::startupIdTime;

struct StartupIdRow {
  const char* name;
  QByteArray id;
  std::optional<std::uint32_t> time;
};

void PrintTo(const StartupIdRow& row, std::ostream* out) {
  *out << row.name;
}

class StartupIdTimeTest : public ::testing::TestWithParam<StartupIdRow> {};

TEST_P(StartupIdTimeTest, ReadsTheTimeAtTheEnd) {
  EXPECT_EQ(startupIdTime(GetParam().id), GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(
    StartupIds, StartupIdTimeTest,
    ::testing::Values(StartupIdRow{"launcher", "kwin-3412-17-host_TIME8823641", 8823641u},
                      StartupIdRow{"lastMarkerCounts", "a_TIME1_TIME2", 2u},
                      StartupIdRow{"largestTime", "x_TIME4294967295", 4294967295u},
                      StartupIdRow{"noTime", "gnome-shell-1234", std::nullopt},
                      StartupIdRow{"noDigits", "x_TIME", std::nullopt},
                      StartupIdRow{"notDigits", "x_TIME12a", std::nullopt},
                      StartupIdRow{"signed", "x_TIME-5", std::nullopt},
                      StartupIdRow{"zero", "x_TIME0", std::nullopt},
                      StartupIdRow{"beyondTheClock", "x_TIME4294967296", std::nullopt},
                      StartupIdRow{"empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowActivation, TheRemoveMessageQuotesWhatNeedsIt) {
  EXPECT_EQ(window_activation::removeMessage("kwin-1_TIME5"), "remove: ID=kwin-1_TIME5");
  EXPECT_EQ(window_activation::removeMessage("a\"b\\c_TIME5"), "remove: ID=\"a\\\"b\\\\c_TIME5\"");
}

// Started from a terminal there is no startup id: the X server's time now stands for the
// launch, and it only grows. A launcher's id is taken as it is.
TEST(WindowActivation, ALaunchWithoutAnIdGetsOneWithTheServersTime) {
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
    GTEST_SKIP() << "no X display";
  const QByteArray first = window_activation::launchStartupId({});
  const QByteArray second = window_activation::launchStartupId("not an id");
  ASSERT_TRUE(startupIdTime(first)) << first.toStdString();
  ASSERT_TRUE(startupIdTime(second)) << second.toStdString();
  EXPECT_GE(*startupIdTime(second), *startupIdTime(first));
  EXPECT_EQ(window_activation::launchStartupId("kwin-1_TIME5"), "kwin-1_TIME5");
}

}  // namespace
}  // namespace orvane::test
