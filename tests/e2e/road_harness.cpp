/*
 * Runs the whole program as a separate process on a private desktop and lets a test drive and
 * watch it. The constructor brings up the session bus, the sound server, the fed microphone and
 * the scripted service, and missingService() tells whether they can be used. start() then stores
 * account and settings, shows the target window, builds the program's environment in steps and
 * launches it. Input reaches the program from outside, as X key events, microphone bytes, clicks
 * and signals; results are read from its windows, accessible names, files and standard error.
 * Ending and starting it again keeps the same home and services, so stored state carries over
 * between runs.
 */
#include "tests/e2e/road_harness.h"

#include <signal.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>

#include "core/src/auth/keychain_items.h"
#include "core/src/history/history_store.h"
#include "tests/support/audio_markers.h"
#include "tests/support/stored_history.h"

#include "tests/e2e/road_service.h"
#include "tests/platform/services/audio/tone_player.h"
#include "tests/support/dbus/fake_network_manager.h"
#include "tests/support/ui/program_pointer.h"
#include "tests/support/ui/screenshot_runner.h"
#include "tests/support/zeph_fixtures.h"

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace orvane::test::e2e {

namespace {

using testing::kProgramGuardMs;
using testing::pollUntil;

// The keychain service of the run, shared by the seed and the program.
const QString kKeychainService = QStringLiteral("com.dravik.orvane.e2e");
// What the microphone hears between words: a block the feeder loops.
constexpr qsizetype kSilenceBlockBytes = 3200;
// Silence after the speech, so the recording's tail holds no words cut off.
constexpr qsizetype kTrailingSilenceBytes = 16000;  // 0.5 s
// How often the active window is looked at during a run.
constexpr int kFocusSampleMs = 25;
// How often the capsule is read while its frames are sampled: each read is three round trips
// of the accessibility bus.
constexpr int kCapsuleSampleMs = 40;
// Lets the overlay's change of state finish its animation before the screen is grabbed; the
// picture is only looked at, nothing is timed.
constexpr int kScreenshotSettleMs = 700;
// Bound of the keychain seed, a hang guard only.
constexpr int kSeedGuardMs = 60000;
// Finds the overlay both among the X windows and on the accessibility bus, so it has to equal the
// title the program gives that window.
const QString kOverlayTitle = QStringLiteral("Orvane overlay");
const QStringList kRecordingPatterns{"*.wav", "*.flac", "*.m4a", "*.ogg", "*.opus", "*.pcm"};

// Goes down through subfolders, hidden files included. An empty pattern list takes every file, and
// a folder that does not exist gives an empty list. The order is the file system's own, so callers
// must not rely on it.
QStringList filesBelow(const QString& folder, const QStringList& patterns = {}) {
  QStringList found;
  QDirIterator files(folder, patterns, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext())
    found << files.next();
  return found;
}

}  // namespace

// The first run decides between two desktops: a secret service that is there already, or a keyring
// that has to prompt, and exactly one of the two options is on. setup_ must stay declared before
// bus_ in the class, because members are initialized in declaration order and the bus options read
// it.
RoadHarness::RoadHarness(RoadSetup setup)
    : setup_(std::move(setup)),
      bus_(testing::PrivateSessionBus::Options{.secretService = !setup_.firstRun,
                                               .keyringPrompts = setup_.firstRun}),
      pulse_(testing::PrivatePulseServer::Options{.pipeSource = true}) {
  // Without a sound server there is no pipe to feed, so microphone_ stays null and
  // missingService() reports the server's own reason first.
  if (pulse_.running())
    microphone_ = setup_.microphoneMarkers
                      ? std::make_unique<PcmFeeder>(pulse_.pipeSourcePath(), test::markerLoop(),
                                                    /*live=*/true)
                      : std::make_unique<PcmFeeder>(pulse_.pipeSourcePath(),
                                                    QByteArray(kSilenceBlockBytes, '\0'));
  scriptRoadService(service_);
  // Opens the display named by DISPLAY. A null result is kept here and reported by
  // missingService(), which has to be asked before any key is sent.
  keyboard_ = XOpenDisplay(nullptr);
  focusSampler_.setInterval(kFocusSampleMs);
  // Both samplers are only wired up here; their start methods set them going. As Qt timers they
  // fire only while the test's event loop runs, so a test that blocks it gets no samples for that
  // time.
  QObject::connect(&focusSampler_, &QTimer::timeout,
                   [this] { focusSeen_.insert(platform::testing::activeWindowId()); });
  capsuleSampler_.setInterval(kCapsuleSampleMs);
  QObject::connect(&capsuleSampler_, &QTimer::timeout, [this] {
    const std::optional<testing::AccessibilityBus::Reading> reading =
        accessibility_ ? accessibility_->read(capsule_) : std::nullopt;
    // Moments when the capsule is off the screen or cannot be read leave no frame. A gap between
    // two atMs values well above the 40 ms interval can therefore mean that it was hidden.
    if (reading && reading->showing)
      capsuleFrames_.append({capsuleClock_.elapsed(), reading->name, reading->description});
  });
}

// Takes things down in order of use: the samplers first, so that no timer reads a program that is
// going, then the program, and only then the target, the sounds and the feeders it was using. The
// bus and the sound server are members, so they outlive this whole body.
RoadHarness::~RoadHarness() {
  focusSampler_.stop();
  capsuleSampler_.stop();
  if (program_.state() != QProcess::NotRunning) {
    // The wait after the kill matters: it reaps the process, so the program is gone before the
    // services below it are.
    program_.kill();
    program_.waitForFinished(kProgramGuardMs);
  }
  target_.reset();
  tone_.reset();
  microphone_.reset();
  secondMicrophone_.reset();
  if (keyboard_ != nullptr)
    XCloseDisplay(keyboard_);
}

// Gives the first reason only, in order of dependence: a sound server that is down also leaves no
// microphone, and its own failure says more than an unfed pipe does.
QString RoadHarness::missingService() const {
  if (!bus_.running())
    return bus_.failure();
  if (!pulse_.running())
    return pulse_.failure();
  if (!microphone_ || !microphone_->isRunning())
    return QStringLiteral("the pipe source cannot be fed");
  if (keyboard_ == nullptr || !windows_.open())
    return QStringLiteral("no X display");
  if (!home_.valid())
    return QStringLiteral("no home folder");
  return {};
}

// Has a helper process on the run's bus store the secrets under the same service name that start()
// hands the program; with another name the program would find nobody signed in. The offscreen
// platform keeps the helper from needing the X display.
bool RoadHarness::seedKeychain(QString& why) {
  QProcess seed;
  QProcessEnvironment environment = bus_.environment();
  environment.insert(QStringLiteral("LUMETH_KEYCHAIN_SERVICE"), kKeychainService);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  seed.setProcessEnvironment(environment);
  seed.start(QStringLiteral(ORVANE_E2E_KEYCHAIN_SEED), {});
  if (!seed.waitForStarted(kSeedGuardMs)) {
    why = QStringLiteral("the keychain seed did not start: ") + seed.errorString();
    return false;
  }
  QString lines;
  // One line for each secret: the item's name, a tab, the value, a newline. With both flags off
  // the input is empty, and the helper still runs.
  if (setup_.signedIn)
    lines += QString(keychain_items::kRefreshToken) + u'\t' + kRefreshToken + u'\n';
  if (setup_.deviceCredentialStored)
    lines += QString(keychain_items::kDeviceCredential) + u'\t' + kDeviceCredential + u'\n';
  seed.write(lines.toUtf8());
  // Closes the helper's input once the buffered lines are written, which is how it can see the end
  // of the list.
  seed.closeWriteChannel();
  // Three different failures end here: the helper hung past the guard, it crashed, or it exited
  // with a code other than 0. Its standard error goes into the reason.
  if (!seed.waitForFinished(kSeedGuardMs) || seed.exitStatus() != QProcess::NormalExit ||
      seed.exitCode() != 0) {
    why = QStringLiteral("the keychain seed failed: ") +
          QString::fromUtf8(seed.readAllStandardError());
    return false;
  }
  return true;
}

// Writes the files the program reads at its start, so it has to run before the launch. Stops at
// the first file that fails and names it in `why`.
bool RoadHarness::storePreferences(QString& why) {
  QJsonObject settings{{"lumeth.ui.language", setup_.language},
                       {"lumeth.appearance", setup_.appearance},
                       {"lumeth.onboarding.completed.v1", true},
                       {"lumeth.voiceInput.asr.provider.v1", setup_.provider},
                       // The meeting's recording goes through the upload and transcription job.
                       {"lumeth.meeting.streaming-transcription.enabled.v1", false}};
  // Left out of the file when unset, so that the program's own default applies rather than a value
  // chosen here.
  if (setup_.polishLevel)
    settings.insert(QStringLiteral("lumeth.voice-input.polish-level.v1"), *setup_.polishLevel);
  if (!home_.storeSettings(settings)) {
    why = QStringLiteral("the settings could not be stored");
    return false;
  }
  if (!setup_.vocabulary.isEmpty()) {
    QDir().mkpath(home_.dataHome() + QStringLiteral("/Lumeth"));
    QFile vocabulary(home_.dataHome() + QStringLiteral("/Lumeth/vocabulary.json"));
    if (!vocabulary.open(QIODevice::WriteOnly) ||
        vocabulary.write(setup_.vocabulary) != setup_.vocabulary.size()) {
      why = QStringLiteral("the vocabulary could not be stored");
      return false;
    }
  }
  if (!setup_.history.isEmpty()) {
    QFile history(home_.dataHome() + QStringLiteral("/Lumeth/history.json"));
    if (!history.open(QIODevice::WriteOnly) ||
        history.write(setup_.history) != setup_.history.size()) {
      why = QStringLiteral("the history could not be stored");
      return false;
    }
  }
  // The native side's own preferences, in the file named after the bundle identifier.
  const QString identifier = testing::builtBundleIdentifier(setup_.programTree);
  if (identifier.isEmpty()) {
    why = QStringLiteral("no bundle identifier in the build tree's Info.json");
    return false;
  }
  // QFile creates the file but no folders, so the home's .config folder has to exist by now.
  QFile native(home_.path() + QStringLiteral("/.config/") + identifier + QStringLiteral(".json"));
  const QJsonObject values{{"lumeth.systemAudioCapture.optIn", setup_.systemAudioOptIn}};
  if (!native.open(QIODevice::WriteOnly) || native.write(QJsonDocument(values).toJson()) <= 0) {
    why = QStringLiteral("the native preferences could not be stored");
    return false;
  }
  return true;
}

// Each step needs the ones before it: stored state, then the target, then the environment, then
// the launch. A failure returns at once and leaves what was already started for the destructor to
// end.
std::optional<QString> RoadHarness::start() {
  QString why;
  // A first run skips both steps, so the history, vocabulary and preferences in setup_ are then
  // not written at all.
  if (!setup_.firstRun && (!seedKeychain(why) || !storePreferences(why)))
    return why;

  platform::testing::PasteTargetProcess::Options target;
  if (setup_.terminalTarget) {
    target.windowClass = QStringLiteral("XTerm");
    target.terminal = true;
  }
  target_ = std::make_unique<platform::testing::PasteTargetProcess>(target);
  if (!target_->waitForWindow())
    return QStringLiteral("the target window did not show");

  // Starts from the private home's environment and adds the addresses of this run's doubles.
  // Without them the program would look for the service, the bus and the sound server elsewhere
  // than in the run.
  QProcessEnvironment environment = home_.environment();
  environment.insert(QStringLiteral("LUMETH_API_BASE_URL"), service_.baseUrl().toString());
  environment.insert(QStringLiteral("LUMETH_KEYCHAIN_SERVICE"), kKeychainService);
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(bus_.address()));
  environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(pulse_.serverAddress()));
  if (setup_.provider == QStringLiteral("localZEPHNative"))
    environment.insert(QStringLiteral("LUMETH_ZEPH_MODEL_DIR"), zephTestModelDir());
  if (setup_.logLevel)
    environment.insert(QStringLiteral("ORVANE_LOG_LEVEL"), *setup_.logLevel);
  // The double has to own its name before the launch, so that the program finds NetworkManager
  // there from its first look.
  if (setup_.networkState) {
    // The run's bus is the program's system bus too, where NetworkManager is found.
    networkManager_ = std::make_unique<FakeNetworkManager>(*setup_.networkState);
    if (!networkManager_->running())
      return QStringLiteral("the NetworkManager double could not take its name");
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       QString::fromUtf8(bus_.address()));
  }
  if (setup_.withoutRuntimeFolder)
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  // LC_ALL outranks LANG and the single LC_ categories, so setting both keeps a locale inherited
  // from the test's environment from winning.
  if (setup_.systemLocale) {
    environment.insert(QStringLiteral("LANG"), *setup_.systemLocale);
    environment.insert(QStringLiteral("LC_ALL"), *setup_.systemLocale);
  }
  if (setup_.firstRun || setup_.accessible) {
    // What is on screen when (slower builds show the main window before its sheet) is read
    // from the widgets' accessible names, as an assistive technology reads them.
    accessibility_ = std::make_unique<testing::AccessibilityBus>(bus_.environment());
    if (!accessibility_->running())
      return accessibility_->failure();
    // Returns a changed copy, so it has to come before the environment is saved and handed to the
    // process below.
    environment = testing::AccessibilityBus::publishing(environment);
  }
  // Kept for later launches: startAgain() puts it back on the process, and startAnotherCopy()
  // changes one value in a copy of it.
  programEnvironment_ = environment;
  program_.setProcessEnvironment(environment);
  // The program's log is its standard error, which log() reads; standard output is thrown away.
  // Merged channels would leave log() nothing to read.
  program_.setProcessChannelMode(QProcess::SeparateChannels);
  program_.setStandardOutputFile(QProcess::nullDevice());
  program_.start(testing::programPath(setup_.programTree), {});
  // Tells only that the process was launched, not that a window or a shortcut is there;
  // startReadyForKeys() waits for those.
  if (!program_.waitForStarted(kProgramGuardMs))
    return QStringLiteral("Orvane did not start: ") + program_.errorString();
  return std::nullopt;
}

std::optional<QString> RoadHarness::startReadyForKeys() {
  if (std::optional<QString> failure = start())
    return failure;
  if (!waitForShortcuts())
    return QStringLiteral("the shortcuts were not registered\n") + QString::fromUtf8(log());
  // The grab's settle also outlasts the keyboard watch's warm-up (250 ms after it starts, keys
  // fire nothing): a tap sent sooner is lost.
  screenshot(QStringLiteral("started"));
  // Comes last because a window the program shows while it starts could take the focus, and the
  // keys are meant to find the target active.
  if (!activateTarget())
    return QStringLiteral("the target could not be activated");
  return std::nullopt;
}

// False at once without an accessibility bus. Otherwise the poll also stops when the program ends,
// so the result comes from the last names read and not from the poll's own answer.
bool RoadHarness::waitForAccessibleName(const QString& name) {
  if (!accessibility_)
    return false;
  QStringList names;
  pollUntil([&] {
    names = accessibility_->names(program_.processId());
    return names.contains(name) || program_.state() == QProcess::NotRunning;
  });
  return names.contains(name);
}

QStringList RoadHarness::accessibleNames() const {
  return accessibility_ ? accessibility_->names(program_.processId()) : QStringList();
}

// Takes the first match where clickNamed() takes the last, so with several objects of one name the
// two can mean different ones.
std::optional<testing::AccessibilityBus::Object> RoadHarness::showing(const QString& name) const {
  if (!accessibility_)
    return std::nullopt;
  const QList<testing::AccessibilityBus::Object> found =
      accessibility_->showing(program_.processId(), name);
  if (found.isEmpty())
    return std::nullopt;
  return found.first();
}

std::optional<testing::AccessibilityBus::Object> RoadHarness::waitForShowing(const QString& name) {
  std::optional<testing::AccessibilityBus::Object> found;
  pollUntil([&] {
    found = showing(name);
    return found.has_value() || program_.state() == QProcess::NotRunning;
  });
  return found;
}

// Recordings live below "Orvane", while settings, history and vocabulary live below "Lumeth" in
// the same data home.
QString RoadHarness::recordingsFolder() const {
  return home_.dataHome() + QStringLiteral("/Orvane/Recordings");
}

QString RoadHarness::storeRecording(const QString& name, const QByteArray& bytes) {
  // Private, as the program makes its folders.
  const QFileDevice::Permissions owner =
      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  const QString folder = recordingsFolder();
  // mkpath() leaves the folders' modes to the umask, so both levels are narrowed to the owner
  // afterwards: first the parent "Orvane", which is the path() of ".../Orvane/Recordings", then
  // "Recordings" itself.
  if (!QDir().mkpath(folder) || !QFile::setPermissions(QFileInfo(folder).path(), owner) ||
      !QFile::setPermissions(folder, owner))
    return {};
  const QString path = QDir(folder).filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    return {};
  return path;
}

// Writes no file: the encoded records wait in setup_ until start() stores them, in place of any
// history set before. After start() a call changes nothing on disk.
bool RoadHarness::storeHistory(const QList<HistoryRecord>& records) {
  setup_.history = HistoryStore::encode(records);
  return !setup_.history.isEmpty();
}

std::optional<testing::ProgramWindow> RoadHarness::windowOfSize(QSize size) {
  std::optional<testing::ProgramWindow> window;
  pollUntil([&] {
    window = windows_.find(program_.processId());
    // The poll ends on a match or on the program's end, so the same test is made once more below
    // to tell the two apart. A window of the right size that is not viewable yet does not count.
    return (window && window->viewable && window->size == size) ||
           program_.state() == QProcess::NotRunning;
  });
  if (window && window->viewable && window->size == size)
    return window;
  return std::nullopt;
}

bool RoadHarness::activateTarget() {
  return target_ && target_->activate();
}

// Searches the whole log of the current run, so a line logged before the call is found too, while
// restart() empties that log and so keeps an earlier run's line from matching. A program that
// logged the line and then ended still counts as a failure.
bool RoadHarness::waitForShortcuts() {
  return pollUntil([this] {
           return log().contains("global shortcuts applied: voiceInput=registered") ||
                  program_.state() == QProcess::NotRunning;
         }) &&
         program_.state() != QProcess::NotRunning;
}

// Sends one edge, so each press needs its release: the X server otherwise holds the key down for
// everything that follows.
void RoadHarness::key(const char* keysym, bool press) {
  XTestFakeKeyEvent(keyboard_, XKeysymToKeycode(keyboard_, XStringToKeysym(keysym)),
                    press ? True : False, 0);
  // Xlib buffers requests, and nothing else here would send this one on, so without the flush the
  // key could stay in the buffer while the test waits for its effect.
  XFlush(keyboard_);
}

void RoadHarness::tap(const char* keysym) {
  key(keysym, true);
  key(keysym, false);
}

// The modifier encloses the key: for "Alt_L" and "m" the edges are Alt_L down, m down, m up, Alt_L
// up. In another order the program could see a bare m or a lone Alt_L.
void RoadHarness::chord(const char* modifier, const char* keysym) {
  key(modifier, true);
  key(keysym, true);
  key(keysym, false);
  key(modifier, false);
}

std::optional<testing::ProgramWindow> RoadHarness::overlay() {
  return windows_.find(program_.processId(), kOverlayTitle);
}

bool RoadHarness::waitForOverlayShown() {
  return pollUntil([this] {
    const auto window = overlay();
    return window && window->viewable;
  });
}

// No window at all counts as hidden. Before the program has made its overlay this is true at once,
// so a test of the hiding itself has to see waitForOverlayShown() succeed first.
bool RoadHarness::waitForOverlayHidden() {
  return pollUntil([this] {
    const auto window = overlay();
    return !window || !window->viewable;
  });
}

// Needs a microphone: after killSoundServer() or unplugMicrophone() there is none until
// restartSoundServer() makes one. Success means that the bytes went into the pipe; the program may
// still have the last of them to read.
bool RoadHarness::speak() {
  microphone_->playOnce(zephSpeechPcm() + QByteArray(kTrailingSilenceBytes, '\0'));
  return pollUntil([this] { return microphone_->playedAll(); });
}

bool RoadHarness::playTone(int seconds) {
  auto player = std::make_unique<platform::testing::TonePlayer>(pulse_, seconds);
  const bool playing = player->playing();
  // Replacing the earlier player ends its sound, and play() uses the same member, so one sound is
  // kept at a time. The new player is kept even when it does not play.
  tone_ = std::move(player);
  return playing;
}

// Starts a new set, and the first sample comes one interval later, not now. The set tells which
// windows were active but not for how long or in what order, and a window active for less than 25
// ms can slip between two samples.
void RoadHarness::startFocusSampling() {
  focusSeen_.clear();
  focusSampler_.start();
}

QSet<unsigned long> RoadHarness::stopFocusSampling() {
  focusSampler_.stop();
  return focusSeen_;
}

bool RoadHarness::startCapsuleSampling() {
  if (!accessibility_)
    return false;
  // The panel holds the capsule alone once the application sent its look.
  const QList<testing::AccessibilityBus::Ref> inside =
      accessibility_->insideWindow(program_.processId(), kOverlayTitle);
  // None means that there is no capsule to read yet, and more than one that it cannot be told
  // which is the capsule. The one object found is then read for the whole sampling.
  if (inside.size() != 1)
    return false;
  capsule_ = inside.first();
  capsuleFrames_.clear();
  // The clock starts before the timer, so atMs counts from here and the first frame comes at about
  // 40 ms, not at 0.
  capsuleClock_.start();
  capsuleSampler_.start();
  return true;
}

QList<RoadHarness::CapsuleFrame> RoadHarness::stopCapsuleSampling() {
  capsuleSampler_.stop();
  return capsuleFrames_;
}

// A missing file and one that is not valid JSON both give an empty object, so a test cannot tell
// them apart by this.
QJsonObject RoadHarness::storedSettings() const {
  QFile file(home_.dataHome() + QStringLiteral("/Lumeth/settings.json"));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

QList<HistoryRecord> RoadHarness::history() const {
  return storedHistory(home_.dataHome() + QStringLiteral("/Lumeth/history.json"));
}

QStringList RoadHarness::recordings() const {
  return filesBelow(recordingsFolder());
}

QStringList RoadHarness::meetingUploadScratch() const {
  return filesBelow(home_.path() + QStringLiteral("/runtime/LumethMeetingUpload"));
}

// Searches the whole home, the program's own recordings folder included, so it also finds audio
// left in a temporary or cache folder.
QStringList RoadHarness::recordingsAnywhere() const {
  return filesBelow(home_.path(), kRecordingPatterns);
}

// Uses the running copy's environment, so both share home, bus and runtime folder. The second
// copy's output is dropped and stays out of log(). Any exit code counts as an end; only a crash or
// a timeout is false.
bool RoadHarness::reopen() {
  QProcess second;
  second.setProcessEnvironment(program_.processEnvironment());
  second.setStandardOutputFile(QProcess::nullDevice());
  second.setStandardErrorFile(QProcess::nullDevice());
  second.start(testing::programPath(setup_.programTree), {});
  return second.waitForFinished(kProgramGuardMs) && second.exitStatus() == QProcess::NormalExit;
}

// Returns without waiting for the launch, so the caller has to check that the copy started. Its
// standard error stays readable through the returned process. The runtime folder is set even when
// the setup left it out for the program.
std::unique_ptr<QProcess> RoadHarness::startAnotherCopy(const QString& runtimeFolder) const {
  auto copy = std::make_unique<QProcess>();
  QProcessEnvironment environment = programEnvironment_;
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
  copy->setProcessEnvironment(environment);
  copy->setProcessChannelMode(QProcess::SeparateChannels);
  copy->setStandardOutputFile(QProcess::nullDevice());
  copy->start(testing::programPath(), {});
  return copy;
}

std::optional<testing::ProgramWindow> RoadHarness::mainWindow() {
  return windows_.find(program_.processId());
}

bool RoadHarness::killSoundServer() {
  microphone_.reset();
  const auto pid = static_cast<pid_t>(pulse_.pid());
  // kill() takes 0 as the caller's own process group and negative numbers as groups or all
  // processes, so only a positive id may reach it.
  if (pid <= 0 || ::kill(pid, SIGKILL) != 0)
    return false;
  // Gone, or a zombie its guard has not reaped yet.
  return pollUntil([pid] {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
      return true;
    const QByteArray fields = stat.readAll();
    // The command name in parentheses may itself hold spaces or parentheses, so the state is
    // looked for after the last ')'. In "812 (pulseaudio) Z 1" that is at index 15, and index 17
    // holds the "Z". No ')' at all means that the process went between the open and the read,
    // which counts as gone.
    const qsizetype end = fields.lastIndexOf(')');
    return end < 0 || fields.mid(end + 2, 1) == "Z";
  });
}

// The feeder comes back with plain silence even when the setup asked for markers.
bool RoadHarness::restartSoundServer() {
  if (!pulse_.restart())
    return false;
  microphone_ =
      std::make_unique<PcmFeeder>(pulse_.pipeSourcePath(), QByteArray(kSilenceBlockBytes, '\0'));
  return microphone_->isRunning();
}

// Both kinds of quotes are taken out of the description because it is set inside two levels of
// them: "Kid's mic" becomes "Kids mic", where the apostrophe would have ended the argument early.
bool RoadHarness::addMicrophone(const QString& description) {
  if (!secondMicrophoneFolder_.isValid())
    return false;
  const QString fifo = secondMicrophoneFolder_.filePath(QStringLiteral("second.fifo"));
  // The module makes the FIFO; the feeder opens it once the module reads it.
  const QString properties = QStringLiteral("source_properties='device.description=\"%1\"'")
                                 .arg(QString(description).remove(u'\'').remove(u'"'));
  // The format has to match the speech fed below, 16-bit mono at 16 kHz; another rate here would
  // change its speed and pitch.
  if (!pactl({QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
              QStringLiteral("source_name=orvane_second_mic"), QStringLiteral("file=") + fifo,
              QStringLiteral("format=s16le"), QStringLiteral("rate=16000"),
              QStringLiteral("channels=1"), properties}))
    return false;
  secondMicrophone_ = std::make_unique<PcmFeeder>(fifo, zephSpeechPcm(), /*live=*/true);
  return secondMicrophone_->isRunning();
}

bool RoadHarness::unplugMicrophone() {
  const std::optional<QByteArray> modules =
      pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")});
  if (!modules)
    return false;
  const QByteArray source = QByteArray("source_name=") + testing::PrivatePulseServer::kSourceName;
  for (const QByteArray& line : modules->split('\n')) {
    // The space after the name keeps a source whose name merely begins the same from matching, and
    // the second microphone's module is passed over by its different name.
    if (!line.contains("module-pipe-source") || !line.contains(source + ' '))
      continue;
    microphone_.reset();
    // A line of the short list is tab-separated and starts with the module's index: "7", a tab,
    // "module-pipe-source" and its arguments lead to "unload-module 7".
    return pactl({QStringLiteral("unload-module"), QString::fromUtf8(line.split('\t').first())})
        .has_value();
  }
  return false;
}

std::optional<QByteArray> RoadHarness::pactl(const QStringList& arguments) const {
  return pulse_.pactl(arguments);
}

std::optional<int> RoadHarness::terminate() {
  return endWith(SIGTERM);
}

// A program that has ended already gets no signal, and its earlier exit is the answer. QProcess
// counts a death by signal as a crash, so there is an exit code only when the program handles the
// signal and exits by itself.
std::optional<int> RoadHarness::endWith(int signalNumber) {
  // An ended program's id is 0, which would signal the test's whole process group.
  if (program_.state() == QProcess::NotRunning)
    return programExit();
  ::kill(static_cast<pid_t>(program_.processId()), signalNumber);
  return waitForEnd();
}

// To be called while the program still runs, since waitForFinished() is false for a process that
// has already ended. A timeout and a crash both give none.
std::optional<int> RoadHarness::waitForEnd() {
  if (!program_.waitForFinished(kProgramGuardMs) || program_.exitStatus() != QProcess::NormalExit)
    return std::nullopt;
  log();
  return program_.exitCode();
}

bool RoadHarness::kill() {
  program_.kill();
  if (!program_.waitForFinished(kProgramGuardMs))
    return false;
  log();
  return true;
}

// Changes neither the files nor the environment, so the new run meets what the last one left. The
// seeding steps of start() are not repeated.
std::optional<QString> RoadHarness::restart() {
  if (program_.state() != QProcess::NotRunning)
    return QStringLiteral("the program still runs");
  // log() first takes in what is still unread, so the ended run's last lines are kept. After two
  // restarts the earlier log holds the first and second runs in order, and log_ only the third.
  earlierLog_ += log();
  log_.clear();
  program_.start(testing::programPath(setup_.programTree), {});
  if (!program_.waitForStarted(kProgramGuardMs))
    return QStringLiteral("Orvane did not start again: ") + program_.errorString();
  return std::nullopt;
}

std::optional<QString> RoadHarness::startAgain() {
  if (program_.state() != QProcess::NotRunning)
    return QStringLiteral("the last run has not ended");
  program_.setProcessEnvironment(programEnvironment_);
  return restart();
}

bool RoadHarness::clickNamed(const QString& name) {
  if (!accessibility_)
    return false;
  QList<QRect> shown;
  pollUntil([&] {
    shown = accessibility_->showingExtents(program_.processId(), name);
    return !shown.isEmpty() || program_.state() == QProcess::NotRunning;
  });
  // The emptiness test has to come first, because constLast() needs an element. True means that
  // the click was sent, not that the program acted on it.
  return !shown.isEmpty() && testing::clickAt(shown.constLast().center());
}

QString RoadHarness::dataFile(const QString& name) const {
  return home_.dataHome() + QStringLiteral("/Lumeth/") + name;
}

QStringList RoadHarness::historyBackups() const {
  return QDir(home_.dataHome() + QStringLiteral("/Lumeth"))
      .entryList({QStringLiteral("history.json.pre-vantrel-*")}, QDir::Files | QDir::Hidden,
                 QDir::Name);
}

bool RoadHarness::play(const std::vector<short>& samples) {
  auto player = std::make_unique<platform::testing::TonePlayer>(pulse_, samples);
  const bool playing = player->playing();
  tone_ = std::move(player);
  return playing;
}

// Reading takes the bytes out of the process's buffer, so they are gathered in log_ and each call
// returns the run's whole log. Other code must read standard error through this method, or its
// bytes are missing here.
QByteArray RoadHarness::log() {
  log_ += program_.readAllStandardError();
  return log_;
}

// Saves "started" as "e2e-started.png", over an earlier picture of that name; a failed save is not
// reported. startReadyForKeys() counts on the 700 ms settle being longer than the 250 ms warm-up,
// so a shorter settle would need a wait of its own there.
void RoadHarness::screenshot(const QString& name, bool settle) const {
  QElapsedTimer since;
  since.start();
  if (settle)
    pollUntil([&] { return since.hasExpired(kScreenshotSettleMs); });
  const QString folder = screenshotFolder();
  QDir().mkpath(folder);
  QGuiApplication::primaryScreen()->grabWindow(0).save(
      QDir(folder).filePath(QStringLiteral("e2e-") + name + QStringLiteral(".png")));
}

}  // namespace orvane::test::e2e
