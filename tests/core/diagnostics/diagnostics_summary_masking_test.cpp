// The plain-text diagnostics summary, copied or exported as "diagnostics.txt", never carries
// the account's phone number in the clear: it is masked as in "app-info.json".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/diagnostics/build_info.h"
#include "core/src/diagnostics/diagnostics_bundle.h"
#include "core/src/diagnostics/history_summary.h"
#include "core/src/orchestration/diagnostics_summary.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

// Follows one account state along two routes: through the summary text, and raw through the app
// info handed to the exporter. Both exported files must come out without the number.
TEST(DiagnosticsSummaryMasking, TheAccountLineIsMaskedInTheExportedSummary) {
  DiagnosticsReportData report;
  report.accountState = QStringLiteral("signed-in(+86 138 1234 5678, active)");
  report.recentVoiceInputRuns = {QStringLiteral("2025-03-01 09:15:02 cloud 1234567 ms")};
  const QString summary = DiagnosticsSummary::build(report);
  // The line breaks at both ends pin the whole account line, so the text around the number has to
  // survive. The expected mask comes from the masking function itself, which leaves its exact form
  // open here.
  EXPECT_TRUE(summary.contains(QStringLiteral("\nAccount: signed-in(") +
                               maskPhoneNumbersIn(QStringLiteral("+86 138 1234 5678")) +
                               QStringLiteral(", active)\n")));
  EXPECT_TRUE(summary.contains(QStringLiteral("2025-03-01 09:15:02 cloud 1234567 ms")))
      << "only the account's number is masked";

  QTemporaryDir parent;
  DiagnosticsAppInfo info;
  info.buildInfo = BuildInfo::of(QStringLiteral("1.4.0"), std::nullopt);
  // Unlike the summary, this value is still unmasked, so "app-info.json" depends on the export to
  // mask it.
  info.accountState = report.accountState;
  const DiagnosticsBundle bundle = test::runTask(exportDiagnosticsBundle(
      info, parent.path(), HistorySummary{}, std::nullopt, Instant(), summary, std::nullopt));
  // The temporary folder is deleted when the test ends, so both files are read while it still
  // exists.
  for (const char* name : {"diagnostics.txt", "app-info.json"}) {
    SCOPED_TRACE(name);
    QFile file(QDir(bundle.path).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("1234 5678"));
  }
}

}  // namespace
}  // namespace orvane
