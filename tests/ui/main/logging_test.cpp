// The application's log set-up: the root at WARNING unless asked otherwise, and the printed
// record format with its error and stack lines.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/src/util/logger.h"

namespace orvane::test {
namespace {

// Covers the two halves of logging: the text formatLogRecord makes of a record, and the level
// configureLogging leaves at the root. A table of records drives the first. The second attaches a
// handler to the log root, logs once at each of four levels and compares what came through.
struct FormatRow {
  const char* name;
  QString error;
  QString stack;
  // One for the record itself plus one for each non-empty field, so "withBoth" expects 3; a
  // trailing newline would add an empty line and fail the count.
  int lines;
};

class LogLineTest : public ::testing::TestWithParam<FormatRow> {};

TEST_P(LogLineTest, PrintsOneLinePlusOneForTheErrorAndOneForTheStack) {
  const FormatRow& row = GetParam();
  const QString text =
      formatLogRecord(LogRecord{LogLevel::warning, QStringLiteral("orvane.app.root"),
                                QStringLiteral("m"), row.error, row.stack});
  const QStringList lines = text.split(QLatin1Char('\n'));
  // Stops the test on a wrong count, so that at(1) below stays in range.
  ASSERT_EQ(lines.size(), row.lines) << text.toStdString();
  EXPECT_EQ(lines.front(), QStringLiteral("[WARNING] orvane.app.root: m"));
  if (!row.error.isEmpty()) {
    EXPECT_EQ(lines.at(1), QStringLiteral("  error: ") + row.error);
  }
  // Taken from the end because its index varies: 1 without an error, 2 with one.
  if (!row.stack.isEmpty()) {
    EXPECT_EQ(lines.last(), QStringLiteral("  stack: ") + row.stack);
  }
}

INSTANTIATE_TEST_SUITE_P(Records, LogLineTest,
                         ::testing::Values(FormatRow{"plain", {}, {}, 1},
                                           FormatRow{"withError", QStringLiteral("boom"), {}, 2},
                                           FormatRow{"withBoth", QStringLiteral("boom"),
                                                     QStringLiteral("#0 main"), 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigureLogging, DropsEverythingBelowWarning) {
  // Must come before configureLogging, so that a level inherited from the environment does not
  // decide the result.
  qunsetenv("ORVANE_LOG_LEVEL");
  configureLogging();
  QList<LogLevel> seen;
  const int handler =
      log_root::addHandler([&seen](const LogRecord& record) { seen.append(record.level); });
  const Logger log(QStringLiteral("orvane.app.bootstrap"));
  log.fine(QStringLiteral("fine"));
  log.info(QStringLiteral("info"));
  log.warning(QStringLiteral("warning"));
  log.severe(QStringLiteral("severe"));
  // The handler holds a reference to the local list, so it must be gone before the test returns.
  log_root::removeHandler(handler);
  // Compares order and count too: a record delivered twice would fail.
  EXPECT_EQ(seen, (QList<LogLevel>{LogLevel::warning, LogLevel::severe}));
}

}  // namespace
}  // namespace orvane::test
