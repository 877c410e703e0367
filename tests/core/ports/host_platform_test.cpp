/*
 * Checks that three exact lower-case names are read silently as their platform, while the other
 * texts tried become other and log a warning.
 */
#include <gtest/gtest.h>

#include "core/src/ports/port_enums.h"
#include "tests/support/captured_log.h"

namespace orvane {
namespace {

TEST(HostPlatformFromWire, KnownNamesReadWithoutAWarning) {
  test::CapturedLog log;
  EXPECT_EQ(hostPlatformFromWire(u"linux"), HostPlatform::linux);
  EXPECT_EQ(hostPlatformFromWire(u"macos"), HostPlatform::macos);
  EXPECT_EQ(hostPlatformFromWire(u"windows"), HostPlatform::windows);
  EXPECT_TRUE(log.records.empty());
}

TEST(HostPlatformFromWire, AnUnknownTextIsOtherNeverMacosAndIsLogged) {
  // The texts cover an unlisted system, empty input, wrong letter case and a shortened name.
  for (const QString& text : {QString("freebsd"), QString(""), QString("MacOS"), QString("mac")}) {
    // A new log for each text lets the test expect exactly one record per call.
    test::CapturedLog log;
    const auto platform = hostPlatformFromWire(text);
    EXPECT_EQ(platform, HostPlatform::other) << text.toStdString();
    EXPECT_NE(platform, HostPlatform::macos);
    ASSERT_EQ(log.records.size(), 1u) << text.toStdString();
    EXPECT_EQ(log.records[0].level, LogLevel::warning);
    EXPECT_EQ(log.records[0].loggerName, "orvane.orchestration");
    // The quotes around the text keep even the empty input visible in the message.
    EXPECT_TRUE(log.records[0].message.contains(u'"' + text + u'"'))
        << log.records[0].message.toStdString();
  }
}

}  // namespace
}  // namespace orvane
