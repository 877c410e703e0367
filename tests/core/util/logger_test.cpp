/*
 * Checks how log records become text, how the root level filters them, and how level names are
 * parsed. A captured log stands in as the receiver, so the filter test sees which records get
 * through.
 */
#include "core/src/util/logger.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/captured_log.h"

namespace orvane {
namespace {

using test::CapturedLog;

TEST(LogRecordFormat, PrintsOneLineWithoutErrorOrStack) {
  // The last two fields are the error and the stack; left empty, they add no lines.
  EXPECT_EQ(formatLogRecord({LogLevel::warning, "orvane.settings", "settings save failed", {}, {}}),
            "[WARNING] orvane.settings: settings save failed");
}

TEST(LogRecordFormat, AddsErrorAndStackLines) {
  EXPECT_EQ(formatLogRecord({LogLevel::severe, "orvane.voice", "run failed", "boom", "#0 main"}),
            "[SEVERE] orvane.voice: run failed\n  error: boom\n  stack: #0 main");
}

TEST(LogRoot, DropsRecordsBelowTheRootLevel) {
  CapturedLog log;
  log_root::setLevel(LogLevel::warning);
  Logger logger("orvane.test");
  logger.fine("hidden");
  logger.info("hidden");
  logger.warning("shown");
  logger.severe("shown", "why");
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_EQ(log.records[0].level, LogLevel::warning);
  EXPECT_EQ(log.records[1].error, "why");

  log_root::setLevel(LogLevel::fine);
  // The same logger object now lets fine records through, so the level is looked up at each call
  // and not fixed when the logger is made.
  logger.fine("now shown");
  EXPECT_EQ(log.records.size(), 3u);
}

TEST(LogLevelNames, ParseByNameInAnyCase) {
  EXPECT_EQ(parseLogLevel("info"), LogLevel::info);
  // Spaces around the name are ignored as well as case.
  EXPECT_EQ(parseLogLevel(" SEVERE "), LogLevel::severe);
  EXPECT_EQ(parseLogLevel("verbose"), std::nullopt);
}

}  // namespace
}  // namespace orvane
