// A quit asked for by a signal while the program is still starting: the handler is in place
// before anything else, and the start ends in order with status 0 instead of the process being
// killed midway.
#include <gtest/gtest.h>

#include <signal.h>

#include <QFile>
#include <QJsonObject>
#include <QProcess>

#include "tests/support/program_home.h"
#include "tests/support/program_windows.h"

namespace orvane::test {
namespace {

using testing::kProgramGuardMs;
using testing::pollUntil;

// Whether process `pid` catches `signalNumber` (its handler is installed): the SigCgt mask of
// /proc/<pid>/status.
bool catches(qint64 pid, int signalNumber) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly))
    return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:"))
      continue;
    bool ok = false;
    const quint64 mask = line.mid(7).trimmed().toULongLong(&ok, 16);
    return ok && (mask & (quint64(1) << (signalNumber - 1))) != 0;
  }
  return false;
}

struct EarlyRow {
  const char* name;
  bool languageChosen;
};

void PrintTo(const EarlyRow& row, std::ostream* out) {
  *out << row.name;
}

class EarlySignalTest : public ::testing::TestWithParam<EarlyRow> {
 protected:
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(kProgramGuardMs);
    }
  }

  testing::ProgramHome home;
  QProcess program;
};

TEST_P(EarlySignalTest, ASigtermAsSoonAsItIsCaughtEndsTheStartInOrder) {
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
    GTEST_SKIP() << "no X display";
  ASSERT_TRUE(home.valid());
  if (GetParam().languageChosen) {
    ASSERT_TRUE(home.storeSettings(QJsonObject{{"lumeth.ui.language", "en"}}));
  }
  program.setProcessEnvironment(home.environment());
  program.setProcessChannelMode(QProcess::SeparateChannels);
  program.start(testing::programPath(), {});
  ASSERT_TRUE(program.waitForStarted(kProgramGuardMs));
  // The first moment the program catches SIGTERM: nothing of the application exists yet.
  ASSERT_TRUE(pollUntil(
      [&] { return catches(program.processId(), SIGTERM) || program.state() != QProcess::Running; },
      kProgramGuardMs));
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);

  ASSERT_TRUE(program.waitForFinished(kProgramGuardMs)) << "the program did not end";
  const QByteArray log = program.readAllStandardError();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << log.toStdString();
  EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
  EXPECT_TRUE(log.contains("ordered quit finished; the application may exit")) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Starts, EarlySignalTest,
                         ::testing::Values(EarlyRow{"first_launch", false},
                                           EarlyRow{"language_chosen", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test
