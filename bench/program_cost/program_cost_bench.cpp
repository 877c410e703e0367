// What the real program costs the machine while a user is not using it, and what a long history
// costs a dictation. bin/Orvane of the build tree runs as a signed-in user who finished
// onboarding left it: a private Xvfb with openbox and a tray host, D-Bus with an unlocked
// keyring, PulseAudio whose microphone hears silence, the service double, and a target window
// that receives the text. Beside it runs a bare Qt window (bare_qt_window), measured over the
// same spans: its figures are the yardstick for the toolkit's and the X server's share.
//
//   build/bench/program_cost_bench [--seconds 30] [--rounds 3] [--records 10000]
//                                  [--dictations 5] [--starts 5]
//                                  [--only rest,closed,recording,road,start]
//                                  [--sections home,voiceInput,meeting,history,tasks,settings]
//
// For each history (empty, then --records records) and each round:
//   rest      the main window shown on each section in turn (or on those --sections names),
//             --seconds each;
//   closed    the window closed to the tray, --seconds;
//   recording a dictation recording silence with the window closed, --seconds;
//   road      --dictations short dictations, each timed from the second tap to the text in the
//             target, with the program's own latency line (time before the paste, history save),
//             then --seconds at rest after them (what they leave behind).
// Then --starts interleaved cold starts of the program and of the bare window to their first
// painted window (start).
//
// Every span gives processor time (% of one core, from the threads' schedstat), context switches
// of all threads per second (the wake-ups), and resident memory at its end, for the program and
// for the bare window over the same span, with the machine's load average at the time. The
// report gives medians over the rounds, the program's figure minus the bare window's and their
// ratio.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "bench/history/sample_history.h"
#include "bench/program_cost/process_meter.h"
#include "core/src/history/history_store.h"
#include "tests/e2e/road_harness.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/private_x_server.h"
#include "tests/support/program_home.h"
#include "tests/support/program_windows.h"

namespace orvane::bench {
namespace {

using test::e2e::RoadHarness;
using test::e2e::RoadSetup;
using testing::kProgramGuardMs;
using testing::pollUntil;
using testing::ProgramWindow;

// The shortcut the program seeds on Linux for dictation.
constexpr const char* kDictationKey = "Alt_R";
// Two 1280x880 windows side by side, so neither hides the other.
constexpr QSize kScreen(2720, 1000);
constexpr QSize kMainWindow(1280, 880);
// After a change of section or window the program may still be building and painting: the span
// begins once this has passed.
constexpr int kSettleMs = 3000;
// How often the program's log is drained during a span (its pipe must not fill).
constexpr int kDrainMs = 1000;
// The sidebar's rows, as a user finds them: the rail's left edge and the first row's middle
// within the window, and the distance between rows.
constexpr int kRowX = 60;
constexpr int kFirstRowY = 143;
constexpr int kRowPitch = 42;
// The light canvas is drawn once every channel of two neighbouring pixels of the window's middle
// is this light (an unpainted window shows black there).
constexpr std::uint32_t kPaintedChannel = 200;

struct Options {
  int seconds = 30;
  int rounds = 3;
  int records = 10'000;
  int dictations = 5;
  int starts = 5;
  QStringList only{"rest", "closed", "recording", "road", "start"};
  // The sections measured at rest; empty: all of them.
  QStringList sections;
  // Where a picture of the main window on each section goes; none: no pictures.
  QString shots;
};

// The sections in the sidebar's order, each with its row's place from the top.
struct Section {
  const char* name;
  int row;
};
const Section kSections[] = {{"home", 0},    {"voiceInput", 1}, {"meeting", 2},
                             {"history", 3}, {"tasks", 4},      {"settings", 6}};

QString binDir() {
  return QCoreApplication::applicationDirPath();
}

double median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One span measured for the program and the bare window at once.
struct PairedSpan {
  ProcessCost program;
  ProcessCost bare;
  QString load;
};

// All spans of one figure, over the rounds.
struct Figure {
  std::vector<PairedSpan> spans;
};

// Runs this process's event loop until `condition` holds, looking every few milliseconds but
// never sleeping in between: the service double lives in this process and must answer the
// program as soon as it asks, or its answer's delay would count as the program's own time.
bool waitWithoutSleeping(const std::function<bool()>& condition, int guardMs = kProgramGuardMs) {
  constexpr int kLookMs = 2;
  if (condition())
    return true;
  QEventLoop loop;
  QTimer look;
  QElapsedTimer since;
  since.start();
  bool met = false;
  QObject::connect(&look, &QTimer::timeout, [&] {
    met = condition();
    if (met || since.hasExpired(guardMs))
      loop.quit();
  });
  look.start(kLookMs);
  loop.exec();
  return met;
}

void runEvents(int ms) {
  QElapsedTimer since;
  since.start();
  pollUntil([&] { return since.hasExpired(ms); }, ms + kProgramGuardMs);
}

class BareWindow {
 public:
  BareWindow() {
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
  }
  ~BareWindow() { stop(); }

  bool start() {
    process_.start(binDir() + QStringLiteral("/bare_qt_window"), {});
    return process_.waitForStarted(kProgramGuardMs);
  }
  void stop() {
    if (process_.state() == QProcess::NotRunning)
      return;
    process_.terminate();
    if (!process_.waitForFinished(kProgramGuardMs))
      process_.kill();
    process_.waitForFinished(kProgramGuardMs);
  }
  qint64 pid() const { return process_.processId(); }
  QProcess& process() { return process_; }

 private:
  QProcess process_;
};

// Measures the program and the bare window over `seconds`, draining the program's log.
PairedSpan measure(RoadHarness& harness, BareWindow& bare, int seconds) {
  PairedSpan span;
  span.load = loadAverage();
  const ProcessUse programFrom = readProcessUse(harness.programPid());
  const ProcessUse bareFrom = readProcessUse(bare.pid());
  QElapsedTimer since;
  since.start();
  while (!since.hasExpired(qint64(seconds) * 1000)) {
    runEvents(std::min<qint64>(kDrainMs, qint64(seconds) * 1000 - since.elapsed()));
    harness.log();
  }
  span.program = costBetween(programFrom, readProcessUse(harness.programPid()));
  span.bare = costBetween(bareFrom, readProcessUse(bare.pid()));
  return span;
}

void printSpan(const QString& name, const PairedSpan& span) {
  std::printf(
      "  %-28s load %-16s program %6.3f %% cpu %7.1f sw/s %6.1f MB | bare %6.3f %% cpu "
      "%6.1f sw/s %6.1f MB\n",
      qPrintable(name), qPrintable(span.load), span.program.cpuPercent,
      span.program.switchesPerSecond, span.program.residentMb, span.bare.cpuPercent,
      span.bare.switchesPerSecond, span.bare.residentMb);
  QStringList threads;
  for (const ThreadCost& thread : span.program.busiest.mid(0, 5))
    threads << QStringLiteral("%1 %2/s %3%")
                   .arg(thread.name)
                   .arg(thread.switchesPerSecond, 0, 'f', 1)
                   .arg(thread.cpuPercent, 0, 'f', 3);
  std::printf("      busiest threads: %s\n", qPrintable(threads.join(QStringLiteral(", "))));
  std::fflush(stdout);
}

// Clicks a point of the program's main window through the X server, as a user's mouse does.
void clickIn(const ProgramWindow& window, QPoint at) {
  const QPoint screen = window.position + at;
  QProcess tool;
  tool.start(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
              QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"),
              QStringLiteral("0"), QStringLiteral("0")});
  tool.waitForFinished(kProgramGuardMs);
}

bool painted(testing::ProgramWindows& windows, const ProgramWindow& window) {
  const QPoint middle(window.size.width() / 2, window.size.height() / 2);
  for (const QPoint at : {middle, middle + QPoint(1, 0)}) {
    const std::optional<std::uint32_t> pixel = windows.pixel(window.id, at);
    if (!pixel || ((*pixel >> 16) & 0xFF) < kPaintedChannel ||
        ((*pixel >> 8) & 0xFF) < kPaintedChannel || (*pixel & 0xFF) < kPaintedChannel)
      return false;
  }
  return true;
}

std::optional<ProgramWindow> shownMainWindow(RoadHarness& harness) {
  std::optional<ProgramWindow> window;
  pollUntil([&] {
    window = harness.mainWindow();
    return window && window->viewable && window->size == kMainWindow;
  });
  if (window && window->viewable && window->size == kMainWindow)
    return window;
  return std::nullopt;
}

// The program's latency line of its latest dictation: total before the paste and history save,
// in ms.
struct LatencyLine {
  double totalBeforePaste = -1;
  double historySave = -1;
  QString line;  // the whole line from "total_before_paste" on
};

std::optional<LatencyLine> latestLatency(const QByteArray& log, qsizetype from) {
  static const QRegularExpression line(
      QStringLiteral("VoiceInputLatency: (total_before_paste=(\\d+)ms.*history_save=(\\d+)ms.*)"));
  std::optional<LatencyLine> latest;
  QRegularExpressionMatchIterator matches = line.globalMatch(QString::fromUtf8(log.mid(from)));
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    latest =
        LatencyLine{match.captured(2).toDouble(), match.captured(3).toDouble(), match.captured(1)};
  }
  return latest;
}

struct RoadRun {
  double tapToText = -1;
  LatencyLine latency;
  QString load;
};

// One short dictation into the target: silence, speech, the second tap; the time from that tap
// to the text in the target.
std::optional<RoadRun> dictate(RoadHarness& harness) {
  harness.target().clear();
  if (!harness.activateTarget())
    return std::nullopt;
  const qsizetype logFrom = harness.log().size();
  harness.tap(kDictationKey);
  if (!harness.waitForOverlayShown() || !harness.speak())
    return std::nullopt;
  RoadRun run;
  run.load = loadAverage();
  QElapsedTimer sinceSecondTap;
  harness.tap(kDictationKey);
  sinceSecondTap.start();
  if (!waitWithoutSleeping([&] { return harness.target().text().value_or(QString()).size() > 0; }))
    return std::nullopt;
  run.tapToText = double(sinceSecondTap.nsecsElapsed()) / 1e6;
  harness.waitForOverlayHidden();
  pollUntil([&] { return latestLatency(harness.log(), logFrom).has_value(); });
  if (const std::optional<LatencyLine> latency = latestLatency(harness.log(), logFrom))
    run.latency = *latency;
  return run;
}

QByteArray historyOf(int records) {
  if (records == 0)
    return {};
  return HistoryStore::encode(sampleHistory(records));
}

class Bench {
 public:
  explicit Bench(Options options) : options_(std::move(options)) {}

  int run() {
    for (const int records : {0, options_.records}) {
      if (wants("rest") || wants("closed") || wants("recording") || wants("road")) {
        if (!runHistory(records))
          return 1;
      }
    }
    if (wants("start"))
      runStarts();
    report();
    return 0;
  }

 private:
  bool wants(const char* part) const { return options_.only.contains(QLatin1String(part)); }

  QString key(int records, const QString& name) const {
    return QStringLiteral("%1 records / %2").arg(records).arg(name);
  }

  bool runHistory(int records) {
    RoadSetup setup;
    setup.polishLevel = QStringLiteral("off");
    setup.history = historyOf(records);
    RoadHarness harness(setup);
    const QString missing = harness.missingService();
    if (!missing.isEmpty()) {
      std::fprintf(stderr, "a service is missing: %s\n", qPrintable(missing));
      return false;
    }
    if (const std::optional<QString> failure = harness.start()) {
      std::fprintf(stderr, "the program did not start: %s\n", qPrintable(*failure));
      return false;
    }
    if (!harness.waitForShortcuts()) {
      std::fprintf(stderr, "no shortcuts:\n%s\n", harness.log().constData());
      return false;
    }
    // The fed microphone keeps running like a real one: a listener of its own keeps the pipe
    // source from queueing what it hears while nothing records (a backlog a dictation's start
    // would otherwise receive at once).
    QProcess listener;
    listener.setProcessEnvironment(harness.pulse().environment());
    listener.setStandardOutputFile(QProcess::nullDevice());
    listener.setStandardErrorFile(QProcess::nullDevice());
    listener.start(
        QStringLiteral("parec"),
        {QStringLiteral("--raw"),
         QStringLiteral("--device=") + QLatin1String(testing::PrivatePulseServer::kSourceName)});
    BareWindow bare;
    if (!bare.start()) {
      std::fprintf(stderr, "the bare window did not start\n");
      return false;
    }
    std::printf("\n== history of %d records ==\n", records);
    for (int round = 0; round < options_.rounds; ++round) {
      std::printf("round %d\n", round + 1);
      if (!runRound(harness, bare, records, round))
        return false;
    }
    if (wants("road")) {
      for (int i = 0; i < options_.dictations; ++i) {
        const std::optional<RoadRun> run = dictate(harness);
        if (!run) {
          std::fprintf(stderr, "a dictation did not reach the target:\n%s\n",
                       harness.log().constData());
          return false;
        }
        std::printf(
            "  dictation %d: load %s, second tap to text %.1f ms, before paste %.0f ms, "
            "history save %.0f ms\n      %s\n",
            i + 1, qPrintable(run->load), run->tapToText, run->latency.totalBeforePaste,
            run->latency.historySave, qPrintable(run->latency.line));
        std::fflush(stdout);
        roads_[records].push_back(*run);
      }
      // What the dictations leave behind once the program has settled.
      record(key(records, QStringLiteral("rest after the dictations, window closed")),
             measure(harness, bare, options_.seconds));
    }
    harness.terminate();
    listener.kill();
    listener.waitForFinished(kProgramGuardMs);
    return true;
  }

  bool runRound(RoadHarness& harness, BareWindow& bare, int records, int round) {
    if (wants("rest")) {
      if (!harness.reopen()) {
        std::fprintf(stderr, "the program did not reopen its window\n");
        return false;
      }
      std::optional<ProgramWindow> window = shownMainWindow(harness);
      if (!window) {
        std::fprintf(stderr, "the main window did not show:\n%s\n", harness.log().constData());
        return false;
      }
      for (const Section& section : kSections) {
        if (!options_.sections.isEmpty() &&
            !options_.sections.contains(QLatin1String(section.name)))
          continue;
        clickIn(*window, QPoint(kRowX, kFirstRowY + section.row * kRowPitch));
        runEvents(kSettleMs);
        if (!options_.shots.isEmpty() && round == 0) {
          QDir().mkpath(options_.shots);
          QGuiApplication::primaryScreen()
              ->grabWindow(window->id)
              .save(QDir(options_.shots)
                        .filePath(
                            QStringLiteral("%1-records-%2.png").arg(records).arg(section.name)));
        }
        record(key(records, QStringLiteral("rest, window on ") + section.name),
               measure(harness, bare, options_.seconds));
      }
      // Back to home, where the next round and the closed window start.
      clickIn(*window, QPoint(kRowX, kFirstRowY));
      runEvents(kSettleMs);
    }
    if (wants("closed")) {
      if (const std::optional<ProgramWindow> window = harness.mainWindow())
        harness.windows().requestClose(window->id);
      pollUntil([&] {
        const std::optional<ProgramWindow> window = harness.mainWindow();
        return !window || !window->viewable;
      });
      runEvents(kSettleMs);
      record(key(records, QStringLiteral("rest, window closed")),
             measure(harness, bare, options_.seconds));
    }
    if (wants("recording")) {
      harness.target().clear();
      harness.activateTarget();
      harness.tap(kDictationKey);
      if (!harness.waitForOverlayShown()) {
        std::fprintf(stderr, "the recording did not start:\n%s\n", harness.log().constData());
        return false;
      }
      runEvents(kSettleMs);
      record(key(records, QStringLiteral("recording, window closed")),
             measure(harness, bare, options_.seconds));
      harness.tap(kDictationKey);
      harness.waitForOverlayHidden();
      runEvents(kSettleMs);
    }
    return true;
  }

  void record(const QString& name, const PairedSpan& span) {
    printSpan(name, span);
    if (!figures_.count(name))
      order_.append(name);
    figures_[name].spans.push_back(span);
  }

  // Cold starts of the program (a fresh home each, English, light) and of the bare window, in
  // turn, each to its first painted window.
  void runStarts() {
    testing::ProgramWindows windows;
    for (int i = 0; i < options_.starts; ++i) {
      const QString load = loadAverage();
      const double program = timeProgramStart(windows);
      const double bareWindow = timeBareStart(windows);
      std::printf("  start %d: load %s, program %.1f ms, bare window %.1f ms\n", i + 1,
                  qPrintable(load), program, bareWindow);
      std::fflush(stdout);
      if (program > 0 && bareWindow > 0) {
        programStarts_.push_back(program);
        bareStarts_.push_back(bareWindow);
        startRatios_.push_back(program / bareWindow);
      }
    }
  }

  static double timeUntilPainted(testing::ProgramWindows& windows, QProcess& process,
                                 const QString& title) {
    QElapsedTimer clock;
    clock.start();
    process.start();
    if (!process.waitForStarted(kProgramGuardMs))
      return -1;
    double ms = -1;
    pollUntil([&] {
      const std::optional<ProgramWindow> window = windows.find(process.processId(), title);
      if (window && window->viewable && window->size == kMainWindow && painted(windows, *window)) {
        ms = double(clock.nsecsElapsed()) / 1e6;
        return true;
      }
      return process.state() == QProcess::NotRunning;
    });
    return ms;
  }

  static void end(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(kProgramGuardMs))
      process.kill();
    process.waitForFinished(kProgramGuardMs);
  }

  static double timeProgramStart(testing::ProgramWindows& windows) {
    testing::ProgramHome home;
    home.storeSettings(QJsonObject{{"lumeth.ui.language", "en"}, {"lumeth.appearance", "light"}});
    QProcess program;
    program.setProcessEnvironment(home.environment());
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.setProgram(testing::programPath(binDir() + QStringLiteral("/..")));
    const double ms = timeUntilPainted(windows, program, QStringLiteral("Orvane"));
    end(program);
    return ms;
  }

  static double timeBareStart(testing::ProgramWindows& windows) {
    QProcess bare;
    bare.setStandardOutputFile(QProcess::nullDevice());
    bare.setStandardErrorFile(QProcess::nullDevice());
    bare.setProgram(binDir() + QStringLiteral("/bare_qt_window"));
    const double ms = timeUntilPainted(windows, bare, QStringLiteral("Bare Qt window"));
    end(bare);
    return ms;
  }

  void report() const {
    std::printf(
        "\nMedians over %d rounds of %d s (program | bare Qt window | difference | ratio)"
        ":\n",
        options_.rounds, options_.seconds);
    for (const QString& name : order_) {
      const Figure& figure = figures_.at(name);
      std::vector<double> cpu, bareCpu, cpuDiff, sw, bareSw, swDiff, rss, bareRss, rssRatio;
      QStringList loads;
      for (const PairedSpan& span : figure.spans) {
        cpu.push_back(span.program.cpuPercent);
        bareCpu.push_back(span.bare.cpuPercent);
        cpuDiff.push_back(span.program.cpuPercent - span.bare.cpuPercent);
        sw.push_back(span.program.switchesPerSecond);
        bareSw.push_back(span.bare.switchesPerSecond);
        swDiff.push_back(span.program.switchesPerSecond - span.bare.switchesPerSecond);
        rss.push_back(span.program.residentMb);
        bareRss.push_back(span.bare.residentMb);
        if (span.bare.residentMb > 0)
          rssRatio.push_back(span.program.residentMb / span.bare.residentMb);
        loads << span.load.section(u' ', 0, 0);
      }
      std::printf("  %s  (load %s)\n", qPrintable(name), qPrintable(loads.join(u'/')));
      std::printf("      cpu  %7.3f %% | %7.3f %% | %+7.3f %%\n", median(cpu), median(bareCpu),
                  median(cpuDiff));
      std::printf("      wake %7.1f /s | %7.1f /s | %+7.1f /s\n", median(sw), median(bareSw),
                  median(swDiff));
      std::printf("      rss  %7.1f MB | %7.1f MB | %+7.1f MB | %.2fx\n", median(rss),
                  median(bareRss), median(rss) - median(bareRss), median(rssRatio));
    }
    for (const auto& [records, runs] : roads_) {
      std::vector<double> tap, before, save;
      QStringList loads;
      for (const RoadRun& run : runs) {
        tap.push_back(run.tapToText);
        before.push_back(run.latency.totalBeforePaste);
        save.push_back(run.latency.historySave);
        loads << run.load.section(u' ', 0, 0);
      }
      std::printf(
          "  road, %d records (load %s): second tap to text %.1f ms, before the paste "
          "%.0f ms, history save %.0f ms\n",
          records, qPrintable(loads.join(u'/')), median(tap), median(before), median(save));
    }
    if (roads_.size() == 2) {
      const auto& empty = roads_.begin()->second;
      const auto& full = roads_.rbegin()->second;
      const auto medianOf = [](const std::vector<RoadRun>& runs, auto field) {
        std::vector<double> values;
        for (const RoadRun& run : runs)
          values.push_back(field(run));
        return median(values);
      };
      const auto tap = [](const RoadRun& r) { return r.tapToText; };
      const auto before = [](const RoadRun& r) { return r.latency.totalBeforePaste; };
      std::printf(
          "  road, long history minus empty: second tap to text %+.1f ms, before the "
          "paste %+.0f ms\n",
          medianOf(full, tap) - medianOf(empty, tap),
          medianOf(full, before) - medianOf(empty, before));
    }
    if (!programStarts_.empty()) {
      std::printf(
          "  start to the first painted window: program %.1f ms | bare %.1f ms | "
          "%.2fx (median of pair ratios)\n",
          median(programStarts_), median(bareStarts_), median(startRatios_));
    }
    std::fflush(stdout);
  }

  Options options_;
  QStringList order_;
  std::map<QString, Figure> figures_;
  std::map<int, std::vector<RoadRun>> roads_;
  std::vector<double> programStarts_;
  std::vector<double> bareStarts_;
  std::vector<double> startRatios_;
};

Options parse(const QStringList& args) {
  Options options;
  for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
    const QString& name = args[i];
    const QString& value = args[i + 1];
    if (name == QLatin1String("--seconds"))
      options.seconds = value.toInt();
    else if (name == QLatin1String("--rounds"))
      options.rounds = value.toInt();
    else if (name == QLatin1String("--records"))
      options.records = value.toInt();
    else if (name == QLatin1String("--dictations"))
      options.dictations = value.toInt();
    else if (name == QLatin1String("--starts"))
      options.starts = value.toInt();
    else if (name == QLatin1String("--only"))
      options.only = value.split(u',');
    else if (name == QLatin1String("--sections"))
      options.sections = value.split(u',');
    else if (name == QLatin1String("--shots"))
      options.shots = value;
  }
  return options;
}

}  // namespace
}  // namespace orvane::bench

int main(int argc, char** argv) {
  orvane::testing::PrivateXServer server(
      orvane::testing::PrivateXServer::Options{true, orvane::bench::kScreen});
  if (!server.running()) {
    std::fprintf(stderr, "no private X server: %s\n", qPrintable(server.failure()));
    return 1;
  }
  qputenv("DISPLAY", server.display());
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  qputenv("ORVANE_BUILD_DIR", (orvane::bench::binDir() + QStringLiteral("/..")).toUtf8());
  // The tray host the window closes to.
  QProcess tray;
  tray.setStandardOutputFile(QProcess::nullDevice());
  tray.setStandardErrorFile(QProcess::nullDevice());
  tray.start(QStringLiteral("trayer"),
             {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
              QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
              QStringLiteral("--height"), QStringLiteral("32")});
  tray.waitForStarted(orvane::testing::kProgramGuardMs);
  const int result =
      orvane::bench::Bench(orvane::bench::parse(QCoreApplication::arguments())).run();
  tray.terminate();
  tray.waitForFinished(orvane::testing::kProgramGuardMs);
  return result;
}
