// The data folder's gate of a start over a fake lock, a fake running copy and a fake clock: when
// a start goes on, brings the holder forward or refuses, and how long it waits for a holder that
// is starting itself; the refusal in the language and appearance of the settings in the data
// folder (a real folder), else of the system.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <set>

#include "host/data_folder_gate.h"
#include "tests/host/fake_launch_environment.h"
#include "tests/support/qt_printers.h"

namespace orvane {

void PrintTo(const StartupPresentation& presentation, std::ostream* out) {
  *out << (presentation.language == LumethUILanguage::zhHans ? "zh-Hans" : "en") << "/"
       << (presentation.scheme == LumethColorScheme::dark ? "dark" : "light");
}

namespace test {
namespace {

using LockState = DataFolderLockOutcome::State;
using StartKind = DataFolderStart::Kind;
using std::chrono::milliseconds;

const QString kThisComputer = QStringLiteral("this-computer");
const QString kOwnSocket = QStringLiteral("/run/user/1000/com.dravik.kolvar.reopen");
const QString kHolderSocket = QStringLiteral("/tmp/runtime-other/com.dravik.kolvar.reopen");
constexpr milliseconds kBound = starting_copy::kAnswerWait;

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct PresentationRow {
  const char* name;
  std::optional<QByteArray> settings;
  const char* systemLocale;
  StartupPresentation expected;
};

void PrintTo(const PresentationRow& row, std::ostream* out) {
  *out << row.name;
}

class PresentationTest : public ::testing::TestWithParam<PresentationRow> {};

TEST_P(PresentationTest, FollowsTheStoredChoicesElseTheSystem) {
  const PresentationRow& row = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString settings = folder.filePath(QStringLiteral("settings.json"));
  if (row.settings) {
    ASSERT_TRUE(writeFile(settings, *row.settings));
  }

  EXPECT_EQ(startup_presentation::presentationIn(folder.path(),
                                                 QLocale(QString::fromLatin1(row.systemLocale))),
            row.expected);
  // Read only.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
            row.settings ? QStringList{QStringLiteral("settings.json")} : QStringList{});
}

constexpr LumethUILanguage kZh = LumethUILanguage::zhHans;
constexpr LumethUILanguage kEn = LumethUILanguage::en;
constexpr LumethColorScheme kLight = LumethColorScheme::light;
constexpr LumethColorScheme kDark = LumethColorScheme::dark;

QByteArray oversizedSettings() {
  return "{" + QByteArray(5 * 1024 * 1024, ' ') + R"("lumeth.ui.language": "zh-Hans"})";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PresentationTest,
    ::testing::Values(
        PresentationRow{"stored_chinese_and_light",
                        R"({"lumeth.ui.language": "zh-Hans", "lumeth.appearance": "light"})",
                        "en_US",
                        {kZh, kLight}},
        PresentationRow{"stored_english_on_a_chinese_system",
                        R"({"lumeth.ui.language": "en", "lumeth.appearance": "dark"})",
                        "zh_CN",
                        {kEn, kDark}},
        PresentationRow{"no_language_stored_follows_the_system",
                        R"({"lumeth.appearance": "light"})",
                        "zh_CN",
                        {kZh, kLight}},
        PresentationRow{"an_unknown_language_follows_the_system",
                        R"({"lumeth.ui.language": "fr"})",
                        "en_GB",
                        {kEn, kDark}},
        PresentationRow{"a_language_of_another_type_follows_the_system",
                        R"({"lumeth.ui.language": 1, "lumeth.appearance": "light"})",
                        "zh_TW",
                        {kZh, kLight}},
        PresentationRow{"an_appearance_the_application_does_not_know_is_dark",
                        R"({"lumeth.ui.language": "en", "lumeth.appearance": "Light"})",
                        "en_US",
                        {kEn, kDark}},
        PresentationRow{"no_settings_file", std::nullopt, "zh_CN", {kZh, kDark}},
        PresentationRow{"a_damaged_settings_file",
                        R"({"lumeth.ui.language": "en", "lumeth.appea)",
                        "zh_CN",
                        {kZh, kDark}},
        PresentationRow{
            "a_settings_file_beyond_the_bound", oversizedSettings(), "en_US", {kEn, kDark}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClaimRow {
  const char* name;
  DataFolderLockOutcome lock;
  // What the later tries find, one after the other (the last again and again); empty: `lock`.
  std::vector<DataFolderLockOutcome> later;
  AskOutcome holderAnswers;
  StartKind expected;
  // The socket the start asked; none: it asked nothing.
  std::optional<QString> asked;
  // How long the start waited for the holder before it decided.
  milliseconds waited;
};

void PrintTo(const ClaimRow& row, std::ostream* out) {
  *out << row.name;
}

class ClaimTest : public ::testing::TestWithParam<ClaimRow> {};

// A holder of this computer that does not answer (the connection is refused at once, as where
// nobody listens, or a quitting copy) or names no socket yet is waited for up to the bound, the
// lock tried and the holder asked again and again; one on another computer is refused at once.
TEST_P(ClaimTest, GoesOnBringsTheHolderForwardOrRefuses) {
  const ClaimRow& row = GetParam();
  FakeLaunchEnvironment environment;
  environment.dataFolder = row.lock;
  environment.laterLocks = row.later;
  FakeWaitClock clock;
  const milliseconds started = clock.now();
  starting_copy::Deadline deadline(clock, kBound);
  std::set<QString> asked;

  const DataFolderStart start = data_folder_gate::claim(
      environment, kThisComputer,
      [&](const QString& socket, milliseconds) {
        asked.insert(socket);
        return row.holderAnswers;
      },
      deadline);

  const LockState last = row.later.empty() ? row.lock.state : row.later.back().state;
  EXPECT_EQ(start.kind, row.expected);
  EXPECT_EQ(start.refusal.has_value(), row.expected == StartKind::refused);
  EXPECT_EQ(start.locked, last == LockState::taken);
  EXPECT_EQ(asked, row.asked ? std::set<QString>{*row.asked} : std::set<QString>{});
  EXPECT_EQ(clock.now() - started, row.waited);
  EXPECT_EQ(environment.lockTries, 1 + clock.pauses);
  EXPECT_TRUE(environment.namedSockets.empty()) << "nothing listens yet";
}

DataFolderLockOutcome held(QString host, QString socket, qint64 processId = 77) {
  DataFolderLockOutcome lock;
  lock.state = LockState::heldElsewhere;
  lock.folder = QStringLiteral("/nonexistent/Lumeth");
  lock.holderProcessId = processId;
  lock.holderHost = std::move(host);
  lock.holderReopenSocket = std::move(socket);
  return lock;
}

DataFolderLockOutcome ofState(LockState state) {
  DataFolderLockOutcome lock;
  lock.state = state;
  lock.folder = QStringLiteral("/nonexistent/Lumeth");
  if (state == LockState::unavailable)
    lock.failure = QStringLiteral("lock the lock file: No locks available");
  return lock;
}

const DataFolderLockOutcome kUnnamed = held(kThisComputer, QString());
constexpr milliseconds kPause = starting_copy::kRetryPause;

INSTANTIATE_TEST_SUITE_P(
    Locks, ClaimTest,
    ::testing::Values(
        ClaimRow{"its_own_folder_goes_on",
                 ofState(LockState::taken),
                 {},
                 AskOutcome::answered,
                 StartKind::run,
                 std::nullopt,
                 milliseconds(0)},
        ClaimRow{"a_folder_without_locks_goes_on",
                 ofState(LockState::unavailable),
                 {},
                 AskOutcome::answered,
                 StartKind::run,
                 std::nullopt,
                 milliseconds(0)},
        ClaimRow{"held_here_by_a_copy_that_answers",
                 held(kThisComputer, kHolderSocket),
                 {},
                 AskOutcome::answered,
                 StartKind::forwarded,
                 kHolderSocket,
                 milliseconds(0)},
        ClaimRow{"held_here_by_a_copy_that_does_not_answer",
                 held(kThisComputer, kHolderSocket),
                 {},
                 AskOutcome::absent,
                 StartKind::refused,
                 kHolderSocket,
                 kBound},
        // The holder listens on the socket this start asked before the lock, a moment later.
        ClaimRow{"held_here_through_this_sessions_socket",
                 held(kThisComputer, kOwnSocket),
                 {},
                 AskOutcome::answered,
                 StartKind::forwarded,
                 kOwnSocket,
                 milliseconds(0)},
        ClaimRow{"held_here_by_a_copy_without_a_socket",
                 kUnnamed,
                 {},
                 AskOutcome::answered,
                 StartKind::refused,
                 std::nullopt,
                 kBound},
        ClaimRow{"held_on_another_computer",
                 held(QStringLiteral("other-computer"), kHolderSocket),
                 {},
                 AskOutcome::answered,
                 StartKind::refused,
                 std::nullopt,
                 milliseconds(0)},
        ClaimRow{"held_by_a_holder_that_wrote_nothing",
                 held(QString(), QString(), 0),
                 {},
                 AskOutcome::answered,
                 StartKind::refused,
                 std::nullopt,
                 kBound},
        // A copy started a moment earlier holds the lock before it listens, and names its
        // socket only once it does: asked then.
        ClaimRow{"held_by_a_copy_that_names_its_socket_a_moment_later",
                 kUnnamed,
                 {kUnnamed, kUnnamed, held(kThisComputer, kHolderSocket)},
                 AskOutcome::answered,
                 StartKind::forwarded,
                 kHolderSocket,
                 3 * kPause},
        // The holder quits while the start waits for it: the folder is this start's.
        ClaimRow{"held_by_a_copy_that_quits_meanwhile",
                 kUnnamed,
                 {ofState(LockState::taken)},
                 AskOutcome::absent,
                 StartKind::run,
                 std::nullopt,
                 kPause}),
    [](const auto& info) { return std::string(info.param.name); });

// The holder listens but answers only once its event loop runs, four seconds on: the first ask
// may wait all that is left of the bound, and takes the answer.
TEST(DataFolderClaim, AnAskWaitsWhatIsLeftOfTheBoundForAnAnswer) {
  FakeLaunchEnvironment environment;
  environment.dataFolder = held(kThisComputer, kHolderSocket);
  FakeWaitClock clock;
  starting_copy::Deadline deadline(clock, kBound);
  const milliseconds answersAt = clock.now() + milliseconds(4000);
  std::vector<milliseconds> given;

  const DataFolderStart start = data_folder_gate::claim(
      environment, kThisComputer,
      [&](const QString&, milliseconds timeout) {
        given.push_back(timeout);
        if (clock.now() + timeout < answersAt) {
          clock.advance(timeout);
          return AskOutcome::silent;
        }
        clock.advance(answersAt - clock.now());
        return AskOutcome::answered;
      },
      deadline);

  EXPECT_EQ(start.kind, StartKind::forwarded);
  EXPECT_EQ(given, std::vector<milliseconds>{kBound});
}

// A holder that is stopped (or hung) takes the request and the whole bound of the one ask, then
// the refusal says that it does not respond, with its process, in the person's language.
TEST(DataFolderClaim, AHolderThatNeverAnswersIsSaidNotToRespondAtTheBound) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("settings.json")),
                        R"({"lumeth.ui.language": "zh-Hans"})"));
  FakeLaunchEnvironment environment;
  environment.dataFolder = held(kThisComputer, kHolderSocket, 4711);
  environment.dataFolder.folder = folder.path();
  FakeWaitClock clock;
  starting_copy::Deadline deadline(clock, kBound);
  const milliseconds started = clock.now();
  int asks = 0;

  const DataFolderStart start = data_folder_gate::claim(
      environment, kThisComputer,
      [&](const QString&, milliseconds timeout) {
        ++asks;
        clock.advance(timeout);
        return AskOutcome::silent;
      },
      deadline);

  EXPECT_EQ(start.kind, StartKind::refused);
  EXPECT_EQ(asks, 1);
  EXPECT_EQ(clock.now() - started, kBound);
  ASSERT_TRUE(start.refusal);
  EXPECT_EQ(start.refusal->title, QStringLiteral("Orvane 正在运行，但没有响应"));
  EXPECT_TRUE(start.refusal->message.contains(QStringLiteral("（进程 4711）")))
      << start.refusal->message.toStdString();
  EXPECT_TRUE(start.refusal->message.contains(QStringLiteral("kill 4711")))
      << start.refusal->message.toStdString();
}

// One bound for the whole start: what an earlier wait of the start (for the running-copy lock)
// took is not waited again.
TEST(DataFolderClaim, WaitsOnlyWhatIsLeftOfTheStartsBound) {
  FakeLaunchEnvironment environment;
  environment.dataFolder = held(kThisComputer, QString());
  FakeWaitClock clock;
  starting_copy::Deadline deadline(clock, kBound);
  clock.advance(kBound - milliseconds(200));
  const milliseconds started = clock.now();

  const DataFolderStart start = data_folder_gate::claim(
      environment, kThisComputer, [](const QString&, milliseconds) { return AskOutcome::absent; },
      deadline);

  EXPECT_EQ(start.kind, StartKind::refused);
  EXPECT_EQ(clock.now() - started, milliseconds(200));
}

// A refused start reads its language and appearance from the held folder's settings, which it
// leaves as they were.
TEST(DataFolderRefusal, SpeaksAsTheSettingsOfTheHeldFolderSay) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray settings = R"({"lumeth.ui.language": "zh-Hans", "lumeth.appearance": "light"})";
  ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("settings.json")), settings));
  FakeLaunchEnvironment environment;
  environment.dataFolder = held(kThisComputer, kHolderSocket);
  environment.dataFolder.folder = folder.path();

  FakeWaitClock clock;
  starting_copy::Deadline deadline(clock, kBound);
  const DataFolderStart start = data_folder_gate::claim(
      environment, kThisComputer, [](const QString&, milliseconds) { return AskOutcome::absent; },
      deadline);

  ASSERT_TRUE(start.refusal);
  EXPECT_EQ(start.refusal->title, QStringLiteral("Orvane 已经在运行"));
  EXPECT_TRUE(start.refusal->message.contains(folder.path()));
  EXPECT_FALSE(start.refusal->dark);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("settings.json")});
}

struct TextRow {
  const char* name;
  LumethUILanguage language;
  QString holderHost;
  QString title;
  // Words the message must hold besides the folder: where the other copy runs.
  QString where;
  QString button;
};

void PrintTo(const TextRow& row, std::ostream* out) {
  *out << row.name;
}

class RefusalTextTest : public ::testing::TestWithParam<TextRow> {};

TEST_P(RefusalTextTest, SaysWhereTheDataIsAndWhereItIsInUseInThePersonsLanguage) {
  const TextRow& row = GetParam();
  const QString folder = QStringLiteral("/home/ada/.local/share/Lumeth");

  const LaunchRefusal refusal =
      data_folder_gate::refusal({row.language, kLight}, folder, row.holderHost, kThisComputer);

  EXPECT_EQ(refusal.title, row.title);
  EXPECT_TRUE(refusal.message.contains(folder)) << refusal.message.toStdString();
  EXPECT_TRUE(refusal.message.contains(row.where)) << refusal.message.toStdString();
  EXPECT_EQ(refusal.button, row.button);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, RefusalTextTest,
    ::testing::Values(TextRow{"english_this_computer", kEn, kThisComputer,
                              "Orvane is already running", "another session", "OK"},
                      TextRow{"english_unknown_computer", kEn, QString(),
                              "Orvane is already running", "another session", "OK"},
                      TextRow{"english_other_computer", kEn, "lab-7", "Orvane is already running",
                              "the computer “lab-7”", "OK"},
                      TextRow{"chinese_this_computer", kZh, kThisComputer, "Orvane 已经在运行",
                              "另一个会话", "好"},
                      TextRow{"chinese_other_computer", kZh, "lab-7", "Orvane 已经在运行",
                              "电脑“lab-7”", "好"}),
    [](const auto& info) { return std::string(info.param.name); });

// The alert of a refusal takes the person's appearance and its one button's words.
TEST(DataFolderRefusal, TheAlertTakesTheAppearanceAndTheButton) {
  for (const LumethColorScheme scheme : {kLight, kDark}) {
    const LaunchRefusal refusal = data_folder_gate::refusal(
        {kEn, scheme}, QStringLiteral("/home/ada/.local/share/Lumeth"), QString(), kThisComputer);
    const std::unique_ptr<QMessageBox> alert = shipping_startup::refusalAlert(refusal);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().front()->text(), QStringLiteral("OK"));
    const int lightness = alert->palette().color(QPalette::Window).lightness();
    if (scheme == kDark) {
      EXPECT_LT(lightness, 128);
    } else {
      EXPECT_GT(lightness, 128);
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace orvane
