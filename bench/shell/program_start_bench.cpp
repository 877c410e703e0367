// The real program, as a user starts it: the cold start of bin/Orvane with a stored language to
// its first painted main window, and its resident memory after 10 s idle. Each run has a home
// folder of its own and runs on a private X server with a window manager.
//
//   build/bench/program_start_bench [--benchmark_repetitions=N]

#include <benchmark/benchmark.h>

#include <signal.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <memory>
#include <optional>

#include "tests/support/private_session_bus.h"
#include "tests/support/private_x_server.h"
#include "tests/support/program_home.h"
#include "tests/support/program_windows.h"

namespace orvane {
namespace {

using testing::kProgramGuardMs;
using testing::ProgramHome;
using testing::ProgramWindow;
using testing::ProgramWindows;

constexpr QSize kMainWindow(1280, 880);
// How often the window is looked at while the start is timed: the resolution of the figure.
constexpr int kPollMs = 1;
// The idle span before resident memory is read.
constexpr int kIdleMs = 10'000;
// The light canvas is drawn once every channel of two neighbouring pixels of the window's middle
// is this light (an unpainted window shows the server's black-and-white root weave there).
constexpr std::uint32_t kPaintedChannel = 200;

bool light(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) >= kPaintedChannel && ((rgb >> 8) & 0xFF) >= kPaintedChannel &&
         (rgb & 0xFF) >= kPaintedChannel;
}

QString buildDir() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/..");
}

// One run of the program with a stored language and the light scheme.
class ProgramRun {
 public:
  ProgramRun() {
    home_.storeSettings(QJsonObject{{"lumeth.ui.language", "en"}, {"lumeth.appearance", "light"}});
    program_.setProcessEnvironment(home_.environment());
    program_.setStandardOutputFile(QProcess::nullDevice());
    program_.setStandardErrorFile(QProcess::nullDevice());
  }
  ~ProgramRun() {
    if (program_.state() == QProcess::NotRunning)
      return;
    ::kill(static_cast<pid_t>(program_.processId()), SIGTERM);
    if (!program_.waitForFinished(kProgramGuardMs))
      program_.kill();
    program_.waitForFinished(kProgramGuardMs);
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Milliseconds from the start to the first painted main window; none when it never shows.
  // `mappedMs` gets the moment the window was first mapped, at whatever size.
  std::optional<double> startUntilPainted(double* mappedMs = nullptr) {
    QElapsedTimer clock;
    clock.start();
    program_.start(testing::programPath(buildDir()), {});
    if (!program_.waitForStarted(kProgramGuardMs))
      return std::nullopt;
    bool mapped = false;
    while (clock.elapsed() < kProgramGuardMs && program_.state() == QProcess::Running) {
      if (!mapped) {
        const std::optional<ProgramWindow> window = windows_.find(program_.processId());
        if (window && window->viewable) {
          mapped = true;
          if (mappedMs != nullptr)
            *mappedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
      }
      if (mapped && painted())
        return static_cast<double>(clock.nsecsElapsed()) / 1e6;
      QThread::msleep(kPollMs);
    }
    return std::nullopt;
  }

  // The processor time the program has used so far (user and system), in ms; -1 when unknown.
  double cpuMs() const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(program_.processId()));
    if (!stat.open(QIODevice::ReadOnly))
      return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses: utime and stime are the
    // 12th and 13th of them.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
      return -1;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // VmRSS of the program in kB; -1 when it cannot be read.
  long residentKb() const {
    QFile status(QStringLiteral("/proc/%1/status").arg(program_.processId()));
    if (!status.open(QIODevice::ReadOnly))
      return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmRSS:"))
        return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
  }

 private:
  bool painted() {
    const std::optional<ProgramWindow> window = windows_.find(program_.processId());
    if (!window || !window->viewable || window->size != kMainWindow)
      return false;
    const QPoint middle(window->size.width() / 2, window->size.height() / 2);
    for (const QPoint at : {middle, middle + QPoint(1, 0)}) {
      const std::optional<std::uint32_t> pixel = windows_.pixel(window->id, at);
      if (!pixel || !light(*pixel))
        return false;
    }
    return true;
  }

  ProgramHome home_;
  ProgramWindows windows_;
  QProcess program_;
};

void BM_ColdStartToPaintedMainWindow(benchmark::State& state) {
  double mappedTotal = 0;
  double cpuTotal = 0;
  for (auto _ : state) {
    ProgramRun run;
    double mapped = 0;
    const std::optional<double> ms = run.startUntilPainted(&mapped);
    if (!ms) {
      state.SkipWithError("the main window was never painted");
      return;
    }
    mappedTotal += mapped;
    cpuTotal += run.cpuMs();
    state.SetIterationTime(*ms / 1000.0);
  }
  // Of that, the part until the window is first mapped.
  state.counters["mapped_ms"] = benchmark::Counter(mappedTotal, benchmark::Counter::kAvgIterations);
  // The program's own processor time until then: the rest is waiting (for the machine's other
  // work on a loaded machine, for the X server, for files).
  state.counters["program_cpu_ms"] =
      benchmark::Counter(cpuTotal, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ColdStartToPaintedMainWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_ResidentMemoryAfterTenSecondsIdle(benchmark::State& state) {
  long kb = -1;
  for (auto _ : state) {
    ProgramRun run;
    if (!run.startUntilPainted()) {
      state.SkipWithError("the main window was never painted");
      return;
    }
    QThread::msleep(kIdleMs);
    kb = run.residentKb();
    state.SetIterationTime(kIdleMs / 1000.0);
  }
  if (kb < 0) {
    state.SkipWithError("/proc/<pid>/status could not be read");
    return;
  }
  state.counters["rss_MB"] = static_cast<double>(kb) / 1024.0;
}
BENCHMARK(BM_ResidentMemoryAfterTenSecondsIdle)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  orvane::testing::PrivateXServer server(orvane::testing::PrivateXServer::Options{true});
  if (!server.running()) {
    qCritical("no private X server: %s", qPrintable(server.failure()));
    return 1;
  }
  qputenv("DISPLAY", server.display());
  // A desktop session has its bus; without one the program would start a bus of its own.
  orvane::testing::PrivateSessionBus bus;
  if (bus.running())
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
