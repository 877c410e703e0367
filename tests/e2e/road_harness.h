#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>

#include "core/src/history/history_record.h"
#include "tests/bridge/audio/pcm_feeder.h"
#include "tests/platform/os/x11/paste_target_process.h"
#include "tests/support/dbus/accessibility_bus.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/program_home.h"
#include "tests/support/program_windows.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/ui/program_main_window.h"

typedef struct _XDisplay Display;

namespace orvane::platform::testing {
class TonePlayer;
}

namespace orvane::test {
class FakeNetworkManager;
}

namespace orvane::test::e2e {

// The shortcuts the program seeds on Linux, as X keysym names.
inline constexpr const char* kDictationKey = "Alt_R";
inline constexpr const char* kMeetingModifier = "Alt_L";
inline constexpr const char* kMeetingKey = "m";

// How the program of one run is set up, as a user who finished onboarding left it.
struct RoadSetup {
  // "lumeth.voiceInput.asr.provider.v1": "server" or "localZEPHNative".
  QString provider = QStringLiteral("server");
  // "lumeth.voice-input.polish-level.v1"; none: the default (live polishing).
  std::optional<QString> polishLevel;
  // The target poses as a terminal by its WM_CLASS and pastes only on Control+Shift+V.
  bool terminalTarget = false;
  // The native side's stored answer to recording what the computer plays.
  bool systemAudioOptIn = false;
  // A new user: a fresh home with nothing stored (the language page comes first, nobody is
  // signed in) and a desktop whose keyring does not exist yet, so that the first secret
  // raises the keyring's prompt.
  bool firstRun = false;
  // "history.json" as the program finds it at its start; empty: no history file.
  QByteArray history;
  // The program publishes its widgets on the accessibility bus, so that the test reads what its
  // windows show and where (a first run always does).
  bool accessible = false;
  // The microphone hears markers that count its 10 ms blocks (see audio_markers.h) instead of
  // silence between words, live: what the source does not read in time is lost, as a real
  // microphone's sound is, so no sound from before a recording waits in the pipe.
  bool microphoneMarkers = false;
  // ORVANE_LOG_LEVEL of the program; none: INFO.
  std::optional<QString> logLevel;
  // "lumeth.ui.language" as the person chose it.
  QString language = QStringLiteral("en");
  // A session without XDG_RUNTIME_DIR: the program keeps its private temporary folders below
  // ~/.cache instead.
  bool withoutRuntimeFolder = false;
  // LANG and LC_ALL of the program; none: the test's own.
  std::optional<QString> systemLocale;
  // "lumeth.appearance" of the settings.
  QString appearance = QStringLiteral("light");
  // The keyring holds the device credential of an earlier registration; without it the program
  // registers the device once it is signed in.
  bool deviceCredentialStored = true;
  // The keyring holds the account's session (not on a first run); without it the person
  // finished onboarding and then signed out.
  bool signedIn = true;
  // "vocabulary.json" as the program finds it at its start; empty: no file.
  QByteArray vocabulary;
  // NetworkManager on the desktop, in this state (an NMState value) at the start; none: the
  // program finds no NetworkManager.
  std::optional<unsigned> networkState;
  // The build tree the program runs from ("bin/Orvane" below it); empty: ORVANE_BUILD_DIR.
  QString programTree;
};

// Everything a user of the program has, private to one run: a D-Bus session with an unlocked
// keyring, PulseAudio with a fed pipe source as the microphone and a null sink, the service
// double, a fresh home, a target window of another process, and bin/Orvane of the build tree.
// The X server (Xvfb with openbox) is the test executable's own (orvane_test PRIVATE_X).
class RoadHarness {
 public:
  explicit RoadHarness(RoadSetup setup);
  ~RoadHarness();
  RoadHarness(const RoadHarness&) = delete;
  RoadHarness& operator=(const RoadHarness&) = delete;

  // Why a service the run needs is not there; empty when everything runs.
  QString missingService() const;

  // start(), then waits until the shortcuts are registered and the keyboard watch has warmed up
  // (a screenshot "started" meanwhile), and activates the target: the program is ready for the
  // shortcut keys. Gives the reason (with the program's log) on failure.
  std::optional<QString> startReadyForKeys();
  // "history.json" as the program will find it at start(), in place of the setup's.
  void setHistory(QByteArray history) { setup_.history = std::move(history); }
  // Seeds the signed-in account and the preferences (not on a first run), shows the target and
  // starts the program. Gives the reason on failure.
  std::optional<QString> start();
  // The program's window once it is shown at `size`.
  std::optional<testing::ProgramWindow> windowOfSize(QSize size);
  // How many windows of the program are viewable (popups included).
  int viewableWindows() { return windows_.viewableCount(program_.processId()); }
  // The keyring's prompt on the screen, and a person's answer to it.
  bool keyringPromptShown() const { return bus_.keyringPromptShown(); }
  bool answerKeyringPrompt(const QByteArray& password) const {
    return bus_.answerNewKeyringPrompt(password);
  }
  // Activates the target and waits until the window manager says it is active.
  bool activateTarget();
  // Waits until the program logs that its global shortcuts are registered.
  bool waitForShortcuts();

  // Synthetic key edges through XTest, as a keyboard gives them.
  void tap(const char* keysym);
  void chord(const char* modifier, const char* keysym);

  // The overlay's window, when the program made it.
  std::optional<testing::ProgramWindow> overlay();
  bool waitForOverlayShown();
  bool waitForOverlayHidden();

  // Speech into the microphone, after the silence it hears now; then silence again. Waits
  // until all of it went into the pipe.
  bool speak();
  // What the computer plays: a tone into the default sink, until the harness goes.
  bool playTone(int seconds);

  // Samples _NET_ACTIVE_WINDOW until stopped; every window it named.
  void startFocusSampling();
  QSet<unsigned long> stopFocusSampling();

  // What the overlay's capsule said at one moment, as a screen reader reads it.
  struct CapsuleFrame {
    qint64 atMs = 0;  // since the sampling began
    QString title;
    QString line;  // its second line
  };
  // Reads the capsule over the accessibility bus, every few tens of milliseconds until stopped
  // (an accessible setup only; false when the overlay shows no capsule to read); the frames in
  // which it was on the screen, in order.
  bool startCapsuleSampling();
  QList<CapsuleFrame> stopCapsuleSampling();
  // The frames sampled so far.
  const QList<CapsuleFrame>& capsuleFrames() const { return capsuleFrames_; }

  // The application's "settings.json" as stored.
  QJsonObject storedSettings() const;
  // The records stored in the application-data folder: "history.json" with its journal's
  // changes over it, as the next start would find them.
  QList<HistoryRecord> history() const;
  // The files below one of the program's folders.
  QStringList recordings() const;
  QStringList meetingUploadScratch() const;
  // Every file in the home whose name ends with one of the recording suffixes.
  QStringList recordingsAnywhere() const;

  // Starts the program a second time, as a user reopens it: the running copy shows its window
  // and the second one exits. False when the second one did not end.
  bool reopen();
  // Starts another copy over the same home as the same person's other session does: the
  // program's environment with `runtimeFolder` as its XDG_RUNTIME_DIR (runtimeFolder() for a
  // start in the same session). The caller waits for it and ends it.
  std::unique_ptr<QProcess> startAnotherCopy(const QString& runtimeFolder) const;
  // The program's XDG_RUNTIME_DIR.
  QString runtimeFolder() const { return home_.path() + QStringLiteral("/runtime"); }
  // Whether the program started last still runs.
  bool programRuns() const { return program_.state() != QProcess::NotRunning; }
  // Its exit code once it ended by itself; none while it runs or after a crash.
  std::optional<int> programExit() const {
    if (programRuns() || program_.exitStatus() != QProcess::NormalExit)
      return std::nullopt;
    return program_.exitCode();
  }
  // The program's main window.
  std::optional<testing::ProgramWindow> mainWindow();
  testing::ProgramWindows& windows() { return windows_; }
  // The main window once it is shown at its default size, fitted to the screen.
  std::optional<testing::ProgramWindow> shownMainWindow() {
    return testing::waitForMainWindow(windows_, program_);
  }

  // Whether some widget of the program publishes the accessible name `name` (a first run or an
  // accessible setup only), polled until it does.
  bool waitForAccessibleName(const QString& name);
  // The first widget named `name` that is on the screen, polled until there is one (an
  // accessible or first run only).
  std::optional<testing::AccessibilityBus::Object> waitForShowing(const QString& name);
  // The same, read once.
  std::optional<testing::AccessibilityBus::Object> showing(const QString& name) const;
  // Every accessible name the program publishes now (an accessible or first run only).
  QStringList accessibleNames() const;

  // Where the program keeps its recordings.
  QString recordingsFolder() const;
  // A recording of that name in that folder, made as the program makes it (call before start());
  // its path, empty when it could not be written.
  QString storeRecording(const QString& name, const QByteArray& bytes);
  // "history.json" as the program finds it at its start (call before start()).
  bool storeHistory(const QList<HistoryRecord>& records);

  // Ends the program with SIGTERM; its exit code, none when it did not end normally.
  std::optional<int> terminate();
  // Ends the program at once with SIGKILL, as a crash or a power cut does; false when it did
  // not end.
  bool kill();
  // Starts the program again over the same home, as the person does after it ended; the log
  // starts afresh (the earlier run's stays in earlierLog()). Gives the reason on failure.
  std::optional<QString> restart();
  QByteArray earlierLog() const { return earlierLog_; }

  // Clicks, through the X server's hit-testing, the middle of the object named `name` that the
  // program shows now (the last one in tree order when several are shown), once it shows one.
  bool clickNamed(const QString& name);
  // Sends `signalNumber` and waits for the program's end: its exit code, none when it did not
  // end normally.
  std::optional<int> endWith(int signalNumber);
  // Waits for the program's end (a quit already asked for): as endWith.
  std::optional<int> waitForEnd();
  // Starts the program again over the same home, as a user starts it the next time, once the
  // last run ended; log() tells of the new run from then on. Gives the reason on failure.
  std::optional<QString> startAgain();
  // How many bytes the microphone has heard so far.
  qint64 microphonePosition() const { return microphone_->bytesWritten(); }
  // A file of the application-data folder ("Lumeth").
  QString dataFile(const QString& name) const;
  // The copies the history keeps of itself ("history.json.pre-vantrel-*").
  QStringList historyBackups() const;
  // Plays `samples` (16 kHz mono) into the default sink, until the harness goes.
  bool play(const std::vector<short>& samples);
  // What the program logged so far.
  QByteArray log();

  // Saves the screen as a PNG in the test output folder, once what was just asked for has
  // settled (`settle`), or at once for a state that passes.
  void screenshot(const QString& name, bool settle = true) const;

  platform::testing::PasteTargetProcess& target() { return *target_; }
  const testing::PrivatePulseServer& pulse() const { return pulse_; }
  LoopbackService& service() { return service_; }
  // The desktop's NetworkManager (RoadSetup::networkState), once start() made it.
  FakeNetworkManager* networkManager() { return networkManager_.get(); }
  qint64 programPid() const { return program_.processId(); }
  // The sound server dies under the program (the microphone's feeder stops first); false when
  // it did not end.
  bool killSoundServer();
  // A sound server comes back on the same socket, with the same microphone fed again (as after
  // killSoundServer, silence); false when it did not answer.
  bool restartSoundServer();
  // A second microphone appears, named `description` in the sound settings, hearing speech on
  // a loop; false when the server did not take it.
  bool addMicrophone(const QString& description);
  // The module of the microphone the program records from is unloaded, as a USB headset is
  // pulled out (its feeder stops first); false when the server refused.
  bool unplugMicrophone();
  // Runs pactl against the run's sound server; its output, none when it failed.
  std::optional<QByteArray> pactl(const QStringList& arguments) const;
  // The folder the program keeps its history in ("history.json").
  QString dataFolder() const { return home_.dataHome() + QStringLiteral("/Lumeth"); }
  // The run's home folder and its XDG data home.
  QString homeFolder() const { return home_.path(); }
  QString dataHome() const { return home_.dataHome(); }

 private:
  bool seedKeychain(QString& why);
  bool storePreferences(QString& why);
  void key(const char* keysym, bool press);

  RoadSetup setup_;
  testing::PrivateSessionBus bus_;
  testing::PrivatePulseServer pulse_;
  std::unique_ptr<testing::AccessibilityBus> accessibility_;
  std::unique_ptr<PcmFeeder> microphone_;
  QTemporaryDir secondMicrophoneFolder_;
  std::unique_ptr<PcmFeeder> secondMicrophone_;
  std::unique_ptr<platform::testing::TonePlayer> tone_;
  LoopbackService service_;
  std::unique_ptr<FakeNetworkManager> networkManager_;
  testing::ProgramHome home_;
  testing::ProgramWindows windows_;
  std::unique_ptr<platform::testing::PasteTargetProcess> target_;
  QProcess program_;
  QProcessEnvironment programEnvironment_;
  QByteArray log_;
  QByteArray earlierLog_;
  Display* keyboard_ = nullptr;
  QTimer focusSampler_;
  QSet<unsigned long> focusSeen_;
  QTimer capsuleSampler_;
  QElapsedTimer capsuleClock_;
  testing::AccessibilityBus::Ref capsule_;
  QList<CapsuleFrame> capsuleFrames_;
};

}  // namespace orvane::test::e2e
