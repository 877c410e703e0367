/*
 * Reads the dynamic symbol tables of two built libraries through the external nm tool and compares
 * the resulting name sets: one must match exactly, the other must contain a given list, and the
 * two may not overlap.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>

namespace orvane {
namespace {

// The names of the symbols a shared library defines and exports.
QSet<QString> exportedSymbols(const QString& library) {
  QProcess nm;
  nm.start("nm", {"-D", "--defined-only", library});
  // These checks don't stop the function, so a failed run still returns a set, possibly empty, and
  // the caller's comparisons go on.
  EXPECT_TRUE(nm.waitForFinished(30000)) << "nm did not finish";
  EXPECT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
  QSet<QString> names;
  const QString output = QString::fromUtf8(nm.readAllStandardOutput());
  for (const QString& line : output.split('\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(' ', Qt::SkipEmptyParts);  // address, type, name
    // A line such as "0000000000001139 T orvaneAppMain" gives three fields and adds the last;
    // shorter lines are skipped.
    if (fields.size() >= 3)
      names.insert(fields.last());
  }
  return names;
}

TEST(ExportedSymbols, AppExportsOnlyItsEntryPointAndSharesNothingWithThePlatform) {
  // With the variable unset this becomes "/lib/".
  const QString lib = qEnvironmentVariable("ORVANE_BUILD_DIR") + "/lib/";
  const QSet<QString> app = exportedSymbols(lib + "libApp.so");
  const QSet<QString> platform = exportedSymbols(lib + "liborvane_platform.so");

  EXPECT_EQ(app, QSet<QString>{"orvaneAppMain"});
  // Further exports are allowed here, unlike the exact match above.
  for (const char* entry :
       {"orvanePlatformRegister", "orvaneHostIsShipping", "orvaneLaunchGateEvaluate",
        "orvaneLaunchGateRetry", "orvaneLaunchGateDetail", "orvaneLaunchProbeSample",
        "orvaneLaunchProbeRecordMainFrameRestored", "orvaneLaunchShiftHeldNow",
        "orvaneNativePreferenceString", "orvaneNativePreferenceSetString",
        "orvaneNativePreferenceFlag", "orvaneShortcutsPreflightInvolvesFn",
        "orvaneNativePreferencesClose", "orvaneHostBundleIdentifier", "orvaneDataFolderLock",
        "orvaneDataFolderLockDetail", "orvaneDataFolderLockNameReopenSocket", "orvaneAppDataFolder",
        "orvanePlatformApplyDialogAppearance"})
    EXPECT_TRUE(platform.contains(entry)) << entry;
  // intersect changes the set it is called on, hence the copy.
  const QSet<QString> shared = QSet<QString>(app).intersect(platform);
  EXPECT_TRUE(shared.isEmpty()) << QStringList(shared.values()).join(", ").toStdString();
}

}  // namespace
}  // namespace orvane
