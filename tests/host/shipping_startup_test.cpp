// The shipping launch checks over a fake gate and fake preferences: who runs them, the two
// refusals with their exact texts in the person's language and appearance, the Shift latch, when
// the Fn suppressor is armed and the Fn-setting restore runs.
#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <map>

#include "host/shipping_startup.h"
#include "tests/host/fake_launch_environment.h"
#include "tests/support/ui/screenshot_runner.h"

namespace orvane::test {
namespace {

using Kind = LaunchGateOutcome::Kind;

// One launch as `prepare` sees it, and what must come of it. A row states only what differs from
// the fake environment's defaults.
struct PrepareRow {
  const char* name;
  // Changes the fake before the launch; left empty, the defaults stand.
  std::function<void(FakeLaunchEnvironment&)> setUp;
  // What follows the program's path on the command line.
  QStringList arguments;
  // Whether the launch checks ran at all, which they do for the shipping identity and not for a
  // development host.
  bool checked;
  std::optional<QString> refusalTitle;
  // How often the Shift key was read: once on a launch that goes on, even when another condition
  // already keeps the suppressor unarmed, and not at all after a refusal.
  int shiftSamples;
  bool fnArmed;
};

// A data folder whose settings chose Chinese and the light appearance.
class ChineseDataFolder {
 public:
  // The file object flushes and closes when the constructor ends, so the settings are on disk
  // before a launch reads them.
  ChineseDataFolder() {
    QFile settings(folder_.filePath(QStringLiteral("settings.json")));
    EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"lumeth.ui.language": "zh-Hans", "lumeth.appearance": "light"})");
  }
  QString path() const { return folder_.path(); }

 private:
  // Deletes the folder with this object, so the object has to live until the launch under test has
  // read its settings.
  QTemporaryDir folder_;
};

const QString kRunning = QStringLiteral("Orvane 已经在运行");
const QString kAssembly = QStringLiteral("这个构建不能以正式身份运行");

class PrepareTest : public ::testing::TestWithParam<PrepareRow> {};

// Runs one launch against the fake and then compares both the outcome and the fake's counters. The
// counters show what an outcome alone would hide, such as a gate that was asked although its
// answer was not used.
TEST_P(PrepareTest, RunsTheChecksOfTheIdentity) {
  const PrepareRow& row = GetParam();
  FakeLaunchEnvironment environment;
  const ChineseDataFolder folder;
  environment.appData = folder.path();
  // Calling an empty `std::function` throws, and several rows have none.
  if (row.setUp)
    row.setUp(environment);
  // The first argument is the program itself, as in `main`, so the row's own arguments start at
  // index one.
  QStringList arguments{QStringLiteral("/opt/orvane/bin/Orvane")};
  arguments += row.arguments;

  const PrepareOutcome outcome = shipping_startup::prepare(environment, arguments);

  EXPECT_EQ(outcome.checked, row.checked);
  EXPECT_EQ(outcome.refusal.has_value(), row.refusalTitle.has_value());
  // The texts are compared only when both sides have a refusal; a mismatch has already failed in
  // the line above, and reading an empty optional would be undefined.
  if (outcome.refusal && row.refusalTitle) {
    EXPECT_EQ(outcome.refusal->title, *row.refusalTitle);
    EXPECT_EQ(outcome.refusal->button, QStringLiteral("退出"));
    // Follows from the light appearance in the data folder, as the Chinese button does from its
    // language. The refusal therefore takes both from the stored settings.
    EXPECT_FALSE(outcome.refusal->dark);
  }
  // Only another running copy is waited for before the refusal shows.
  EXPECT_EQ(outcome.otherCopyRuns, row.refusalTitle == kRunning);
  EXPECT_EQ(environment.shiftSamples, row.shiftSamples);
  EXPECT_EQ(outcome.fnSuppressorArmed, row.fnArmed);
  // Arming happens once or not at all; a second call would show here even if the outcome still
  // said armed.
  EXPECT_EQ(environment.armedFor.size(), row.fnArmed ? 1u : 0u);
  // The second condition keeps `front()` off an empty list when the size check above has failed.
  if (row.fnArmed && !environment.armedFor.empty()) {
    EXPECT_EQ(environment.armedFor.front(), std::chrono::milliseconds(1000));
  }
  // A development host must not even ask the gate, so a gate set to refuse cannot stop it.
  if (!row.checked) {
    EXPECT_EQ(environment.gateEvaluations, 0);
  }
  // The Fn-setting restore runs once on every shipping launch that goes on, armed or not.
  EXPECT_EQ(environment.restores, row.checked && !row.refusalTitle ? 1 : 0);
}

// The row `proceedArmsTheFnStep` is the base: shipping, a gate that lets it pass, a stored
// language, and the suppressor armed. The rows after it change one condition each. A relaunch
// argument keeps the suppressor unarmed at any position and even with nothing after its last dash,
// but only when the argument starts with that text: `x--orvane-relaunch-1` still arms it.
INSTANTIATE_TEST_SUITE_P(
    Launches, PrepareTest,
    ::testing::Values(
        PrepareRow{"devHostRunsNothing",
                   [](auto& e) { e.shipping = false; },
                   {},
                   false,
                   std::nullopt,
                   0,
                   false},
        PrepareRow{"devHostIgnoresARefusingGate",
                   [](auto& e) {
                     // Together with the refusing gate below, this shows that the identity is
                     // decided first: the launch goes on without a refusal.
                     e.shipping = false;
                     e.gate = {Kind::refuseCoexistence, {4242}, {}};
                   },
                   {},
                   false,
                   std::nullopt,
                   0,
                   false},
        PrepareRow{"otherCopyRefuses",
                   [](auto& e) {
                     // The second field lists the process ids of the other copies. The refusal
                     // comes before the Shift key is read, hence zero samples.
                     e.gate = {Kind::refuseCoexistence, {4242}, {}};
                   },
                   {},
                   true,
                   kRunning,
                   0,
                   false},
        PrepareRow{"missingMethodsRefuse",
                   [](auto& e) {
                     // The third field lists the missing methods. This refusal does not wait for
                     // another copy, so `otherCopyRuns` must stay false although the launch is
                     // refused.
                     e.gate = {Kind::refuseAssembly, {}, {"settingsSnapshot", "hotkeyEndCapture"}};
                   },
                   {},
                   true,
                   kAssembly,
                   0,
                   false},
        PrepareRow{"proceedArmsTheFnStep", {}, {}, true, std::nullopt, 1, true},
        PrepareRow{"noLanguage",
                   [](auto& e) { e.strings.erase(QStringLiteral("lumeth.ui.language")); },
                   {},
                   true,
                   std::nullopt,
                   1,
                   false},
        PrepareRow{"emptyLanguage",
                   [](auto& e) { e.strings[QStringLiteral("lumeth.ui.language")] = QString(); },
                   {},
                   true,
                   std::nullopt,
                   1,
                   false},
        PrepareRow{"relaunchArgumentFirst",
                   {},
                   {"--orvane-relaunch-7", "--verbose"},
                   true,
                   std::nullopt,
                   1,
                   false},
        PrepareRow{"relaunchArgumentLast",
                   {},
                   {"--verbose", "--orvane-relaunch-"},
                   true,
                   std::nullopt,
                   1,
                   false},
        PrepareRow{"relaunchTextInsideAnArgument",
                   {},
                   {"x--orvane-relaunch-1"},
                   true,
                   std::nullopt,
                   1,
                   true},
        PrepareRow{"killSwitch",
                   [](auto& e) { e.flags[QStringLiteral("lumeth.shortcuts.disable-tap")] = true; },
                   {},
                   true,
                   std::nullopt,
                   1,
                   false},
        PrepareRow{
            "shiftHeld", [](auto& e) { e.shiftHeld = true; }, {}, true, std::nullopt, 1, false},
        PrepareRow{"storedTableWithoutFn",
                   [](auto& e) { e.involvesFn = false; },
                   {},
                   true,
                   std::nullopt,
                   1,
                   false},
        PrepareRow{"storedTableWithFn",
                   [](auto& e) { e.involvesFn = true; },
                   {},
                   true,
                   std::nullopt,
                   1,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// The title for a copy that took the request and gave no answer, as opposed to `kRunning` for one
// that never listened.
const QString kNotResponding = QStringLiteral("Orvane 正在运行，但没有响应");
using std::chrono::milliseconds;
// Taken from the code under test, so the expected waits below follow when the bound or the pause
// changes.
constexpr milliseconds kBound = starting_copy::kAnswerWait;
constexpr milliseconds kPause = starting_copy::kRetryPause;

// One start beside a possible other copy. The asks and the gate's decisions are two separate
// scripts, each advanced by its own calls, and the outcome depends on how they interleave.
struct BesideRow {
  const char* name;
  // What the asks of the running copy find in turn (the last again and again); a silent ask
  // waits all the time it is given.
  std::vector<AskOutcome> asks;
  // What the gate decides, then what each retry finds in turn.
  LaunchGateOutcome gate;
  // Left empty, the first decision stays in force, so a refusing gate goes on refusing up to the
  // bound.
  std::vector<LaunchGateOutcome> later;
  // True when the running copy answered; this start then has nothing left to do, so neither a
  // refusal nor the checks may follow.
  bool forwarded;
  std::optional<QString> refusalTitle;
  // The checks of a start that goes on ran (the Fn-setting restore among them).
  bool wentOn;
  // Time on the fake clock from just before the call to its return, made up of the pauses between
  // retries and of silent asks.
  milliseconds waited;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `BesideRow`. Without it a failing row would be printed as raw bytes.
void PrintTo(const BesideRow& row, std::ostream* out) {
  *out << row.name;
}

class BesideRunningCopyTest : public ::testing::TestWithParam<BesideRow> {};

// A start beside another copy of its session: brought forward when that copy answers, going on
// once it ended, refused past the bound with the words for what the copy did.
TEST_P(BesideRunningCopyTest, BringsItForwardWaitsForItsEndOrRefuses) {
  const BesideRow& row = GetParam();
  FakeLaunchEnvironment environment;
  const ChineseDataFolder folder;
  environment.appData = folder.path();
  // The first decision comes from `gate` and the retries draw on `laterGates`, so a row can let
  // the other copy end between two looks.
  environment.gate = row.gate;
  environment.laterGates = row.later;
  // Time moves only when something advances this clock, so a wait for the whole bound costs the
  // test no real time and can be compared exactly.
  FakeWaitClock clock;
  const milliseconds started = clock.now();
  // Made right after `started` is read, with no advance in between, so the deadline and the
  // measured wait begin at the same instant.
  starting_copy::Deadline deadline(clock, kBound);
  std::size_t asks = 0;

  const PrepareOutcome outcome = shipping_startup::prepareBesideRunningCopy(
      environment, {QStringLiteral("/opt/orvane/bin/Orvane")},
      [&](milliseconds left) {
        // The index stops at the last entry: with three answers the asks take entries 0, 1, 2 and
        // then 2 again. The list must not be empty, or `size() - 1` would wrap around to a huge
        // index.
        const AskOutcome found = row.asks[std::min(asks++, row.asks.size() - 1)];
        // Only a silent copy uses up time. An absent or answering one returns at once, so in those
        // rows the whole wait consists of pauses.
        if (found == AskOutcome::silent)
          clock.advance(left);
        return found;
      },
      deadline);

  EXPECT_EQ(outcome.forwarded, row.forwarded);
  // Compares title and absence in one step, so a failure prints the title that came instead.
  EXPECT_EQ(outcome.refusal ? std::optional(outcome.refusal->title) : std::nullopt,
            row.refusalTitle);
  // The restore and the Shift reading both belong to a start that goes on. A start that was
  // forwarded or refused must leave both counters at zero.
  EXPECT_EQ(environment.restores, row.wentOn ? 1 : 0);
  EXPECT_EQ(environment.shiftSamples, row.wentOn ? 1 : 0);
  EXPECT_EQ(clock.now() - started, row.waited);
  // The message has to give the person a command that ends the stuck copy, with the process id the
  // gate reported.
  if (outcome.refusal && row.refusalTitle == kNotResponding) {
    EXPECT_TRUE(outcome.refusal->message.contains(QStringLiteral("kill 4242")))
        << outcome.refusal->message.toStdString();
  }
}

// A default outcome lets the start go on.
const LaunchGateOutcome kGoesOn{};
// The id 4242 comes back in the `kill 4242` check of the unresponsive row.
const LaunchGateOutcome kOtherCopy{Kind::refuseCoexistence, {4242}, {}};

// The waits show the rhythm of the retries: the first retry follows the first refusal without a
// pause, and each further one costs one `kPause`. With retries that find the copy, the copy and
// then a free lock, two pauses pass, hence `2 * kPause`. When the first retry already finds a
// different refusal, no time passes at all. A start that was absent twice and answered on the
// third ask has waited one pause.
INSTANTIATE_TEST_SUITE_P(
    Starts, BesideRunningCopyTest,
    ::testing::Values(
        BesideRow{"a_copy_that_answers_at_once_comes_forward",
                  {AskOutcome::answered},
                  kGoesOn,
                  {},
                  true,
                  std::nullopt,
                  false,
                  milliseconds(0)},
        BesideRow{"alone_the_start_goes_on",
                  {AskOutcome::absent},
                  kGoesOn,
                  {},
                  false,
                  std::nullopt,
                  true,
                  milliseconds(0)},
        // It took the lock a moment before this start and listens from the third ask on.
        BesideRow{"a_copy_that_starts_comes_forward_once_it_listens",
                  {AskOutcome::absent, AskOutcome::absent, AskOutcome::answered},
                  kOtherCopy,
                  {},
                  true,
                  std::nullopt,
                  false,
                  kPause},
        // Quitting, it no longer listens; it lets go of the lock at its end.
        BesideRow{"a_copy_that_quits_lets_the_start_go_on",
                  {AskOutcome::absent},
                  kOtherCopy,
                  {kOtherCopy, kOtherCopy, kGoesOn},
                  false,
                  std::nullopt,
                  true,
                  2 * kPause},
        // Once the lock is free the gate decides afresh, and its new refusal holds.
        BesideRow{"a_build_that_lacks_methods_is_refused_once_the_copy_ended",
                  {AskOutcome::absent},
                  kOtherCopy,
                  {{Kind::refuseAssembly, {}, {QStringLiteral("settingsWrite")}}},
                  false,
                  kAssembly,
                  false,
                  milliseconds(0)},
        BesideRow{"a_copy_that_never_listens_is_refused_at_the_bound",
                  {AskOutcome::absent},
                  kOtherCopy,
                  {},
                  false,
                  kRunning,
                  false,
                  kBound},
        // Stopped or hung: the first ask waits the whole bound, then one last ask a moment.
        BesideRow{"a_copy_that_takes_the_request_but_never_answers_does_not_respond",
                  {AskOutcome::silent},
                  kOtherCopy,
                  {},
                  false,
                  kNotResponding,
                  false,
                  kBound + milliseconds(1)}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusal functions take language and appearance as a plain value, so their texts can be
// checked without an environment or a settings file.
const StartupPresentation kChineseLight{LumethUILanguage::zhHans, LumethColorScheme::light};
const StartupPresentation kEnglishDark{LumethUILanguage::en, LumethColorScheme::dark};

// The ids appear in the order given, 4242 before 17, so they are not sorted.
TEST(LaunchRefusal, CoexistenceNamesTheOtherCopiesJoinedByCommaAndSpace) {
  // The Chinese message is compared whole, so any change of its wording has to be made here too.
  EXPECT_EQ(
      shipping_startup::coexistenceRefusal(kChineseLight, {4242, 17}).message,
      QStringLiteral("这台电脑上已经有一个 Orvane 正在运行（进程 4242, 17）。两个副本会争抢同一份"
                     "登录凭证与同一个键盘快捷键，结果是两边都被登出、同一次按键触发两次。\n\n"
                     "请先退出正在运行的那一个，再重新打开。"));
  const LaunchRefusal english = shipping_startup::coexistenceRefusal(kEnglishDark, {4242, 17});
  EXPECT_EQ(english.title, QStringLiteral("Orvane is already running"));
  // Only the opening sentence is fixed for English; the rest of the message may change without
  // failing this test.
  EXPECT_TRUE(english.message.startsWith(QStringLiteral(
      "Another copy of Orvane is already running on this computer (process 4242, 17).")))
      << english.message.toStdString();
  EXPECT_EQ(english.button, QStringLiteral("Quit"));
  EXPECT_TRUE(english.dark);
}

// The method names are not translated, and they keep their list order in both languages.
TEST(LaunchRefusal, AssemblyNamesTheMissingMethodsInListOrder) {
  const LaunchRefusal refusal = shipping_startup::assemblyRefusal(
      kChineseLight, {QStringLiteral("settingsSnapshot"), QStringLiteral("hotkeyEndCapture")});
  EXPECT_EQ(refusal.title, kAssembly);
  // This prefix already contains both paragraph breaks and ends with the second one. The count
  // below therefore allows no further break in the closing text.
  EXPECT_TRUE(refusal.message.startsWith(
      QStringLiteral("原生层缺少正式身份必需的方法：settingsSnapshot, hotkeyEndCapture。\n\n"
                     "继续运行会静默降级：偏好会落回 settings.json（正式版读不到），快捷键会落回"
                     "无法表达 Fn 的格式。已停止启动。\n\n")))
      << refusal.message.toStdString();
  // The closing sentence for developers is one paragraph.
  EXPECT_EQ(refusal.message.count(QStringLiteral("\n\n")), 2);
  const LaunchRefusal english = shipping_startup::assemblyRefusal(
      kEnglishDark, {QStringLiteral("settingsSnapshot"), QStringLiteral("hotkeyEndCapture")});
  // The colon before and the full stop after show that the list holds these two names and nothing
  // else.
  EXPECT_TRUE(english.message.contains(QStringLiteral(": settingsSnapshot, hotkeyEndCapture.")))
      << english.message.toStdString();
  EXPECT_EQ(english.message.count(QStringLiteral("\n\n")), 2);
}

// The same call is made on both identities; the shipping one counts a single stop although nothing
// was armed before, and the development one leaves the suppressor alone.
TEST(LaunchRefusal, TeardownStopsTheSuppressorOnShippingOnly) {
  FakeLaunchEnvironment shipping;
  shipping_startup::teardown(shipping);
  EXPECT_EQ(shipping.stops, 1);
  FakeLaunchEnvironment development;
  development.shipping = false;
  shipping_startup::teardown(development);
  EXPECT_EQ(development.stops, 0);
}

// One refusal as the person sees it. The refusal is built by the real text functions, so the
// picture shows the real wording and length.
struct AlertRow {
  // Names both the test and its screenshot, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  LaunchRefusal refusal;
  // Must be the language the refusal was built with: it picks the expected button label and is
  // passed on to the screenshot.
  LumethUILanguage language;
};

class RefusalAlertTest : public ::testing::TestWithParam<AlertRow> {};

// Builds the real message box without running it, so no one has to press its button and the test
// cannot block.
TEST_P(RefusalAlertTest, IsCriticalWithTheOneQuitButton) {
  const AlertRow& row = GetParam();
  // The runner's theme sets the application's palette, which the light alert takes: set before
  // the alert is made, or it takes the one an earlier row left.
  ScreenshotRunner runner;
  runner.theme().setColorScheme(row.refusal.dark ? LumethColorScheme::dark
                                                 : LumethColorScheme::light);
  // Declared after the runner, so the alert is destroyed first, while the runner and its theme
  // still exist.
  std::unique_ptr<QMessageBox> alert = shipping_startup::refusalAlert(row.refusal);
  EXPECT_EQ(alert->icon(), QMessageBox::Critical);
  EXPECT_EQ(alert->text(), row.refusal.title);
  EXPECT_EQ(alert->informativeText(), row.refusal.message);
  // Stops the test on a wrong count, since `front()` on an empty list would be undefined.
  ASSERT_EQ(alert->buttons().size(), 1);
  EXPECT_EQ(alert->buttons().front()->text(), row.language == LumethUILanguage::zhHans
                                                  ? QStringLiteral("退出")
                                                  : QStringLiteral("Quit"));
  EXPECT_TRUE(alert->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
      << "the running copy's window would cover it";

  // The alert is captured at the size it asks for itself, so a long message that is cut off or
  // wraps badly shows in the image.
  const QSize size = alert->sizeHint();
  const QString file = runner.capture(*alert, size, QStringLiteral("host-refusal"),
                                      QString::fromLatin1(row.name), row.language);
  // An empty name means that no image was written. The pixels themselves are not compared.
  EXPECT_FALSE(file.isEmpty());
}

const StartupPresentation kEnglishLight{LumethUILanguage::en, LumethColorScheme::light};
const StartupPresentation kChineseDark{LumethUILanguage::zhHans, LumethColorScheme::dark};
// The same two names as in the text tests above, so the images show a list with its separator.
const QStringList kMissing{QStringLiteral("settingsSnapshot"), QStringLiteral("hotkeyEndCapture")};

// Three refusals, each in two languages and two appearances, make twelve rows. In each row the
// language at the end has to agree with the presentation given to the refusal: a `kEnglishDark`
// refusal listed with `zhHans` would fail on the button label.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalAlertTest,
    ::testing::Values(
        AlertRow{"coexistence", shipping_startup::coexistenceRefusal(kChineseLight, {4242}),
                 LumethUILanguage::zhHans},
        AlertRow{"assembly", shipping_startup::assemblyRefusal(kChineseLight, kMissing),
                 LumethUILanguage::zhHans},
        AlertRow{"coexistence_dark", shipping_startup::coexistenceRefusal(kChineseDark, {4242}),
                 LumethUILanguage::zhHans},
        AlertRow{"assembly_dark", shipping_startup::assemblyRefusal(kChineseDark, kMissing),
                 LumethUILanguage::zhHans},
        AlertRow{"coexistence_english", shipping_startup::coexistenceRefusal(kEnglishLight, {4242}),
                 LumethUILanguage::en},
        AlertRow{"assembly_english", shipping_startup::assemblyRefusal(kEnglishLight, kMissing),
                 LumethUILanguage::en},
        AlertRow{"coexistence_english_dark",
                 shipping_startup::coexistenceRefusal(kEnglishDark, {4242}), LumethUILanguage::en},
        AlertRow{"assembly_english_dark", shipping_startup::assemblyRefusal(kEnglishDark, kMissing),
                 LumethUILanguage::en},
        AlertRow{"not_responding", shipping_startup::unresponsiveRefusal(kChineseLight, 4242),
                 LumethUILanguage::zhHans},
        AlertRow{"not_responding_dark", shipping_startup::unresponsiveRefusal(kChineseDark, 4242),
                 LumethUILanguage::zhHans},
        AlertRow{"not_responding_english",
                 shipping_startup::unresponsiveRefusal(kEnglishLight, 4242), LumethUILanguage::en},
        AlertRow{"not_responding_english_dark",
                 shipping_startup::unresponsiveRefusal(kEnglishDark, 4242), LumethUILanguage::en}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test
