// The home page's texts and the flow texts, as tables; each expectation is the message table's
// text for a key, or the inline text where the table has none.
#include "ui/features/home/home_texts.h"
#include "ui/kit/texts/record_card_texts.h"
#include "ui/kit/texts/shortcuts_off_message.h"
#include "ui/kit/texts/task_deadline_label.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <limits>

#include "core/src/history/lumeth_stats.h"
#include "core/src/shortcuts/binding_table.h"
#include "tests/support/qt_printers.h"
#include "ui/kit/l10n/flow_l10n.h"
#include "ui/kit/widgets/date_format.h"

namespace orvane {

// A language the application has no texts for; the flow texts treat it as English.
class FrenchLocalizations final : public AppLocalizations {
 public:
  // The type adds nothing but the language tag, so whatever the flow texts do differently for it
  // follows from the tag "fr" alone.
  FrenchLocalizations() : AppLocalizations(QStringLiteral("fr")) {}
};

namespace {

// The object is built on the first call and lives until the program ends. Tables may therefore
// keep its address, as FlowString does with &english().
const AppL10n& english() {
  static const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  return l10n;
}
const AppL10n& chinese() {
  static const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::zhHans);
  return l10n;
}
// Lets a test run the same checks in both languages with a loop over {false, true}. The reference
// is to one of the two static objects above, so it stays valid after the loop.
const AppL10n& l10nFor(bool zh) {
  return zh ? chinese() : english();
}

// A QDateTime made from a date and a time alone is in the local zone. A label that formats the
// instant in local time therefore reads back the same hour and minute in whatever zone the tests
// run.
Instant localTime(int year, int month, int day, int hour, int minute) {
  return instantFromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute)));
}

// ---- greeting

TEST(HomeTextsTest, GreetingByHourAndName) {
  // The rows hold the first and last hour of each span: 5 to 10 morning, 11 to 13 hello, 14 to 17
  // afternoon, 18 to 22 evening. The late greeting wraps past midnight, from 23 to 4, so it cannot
  // be tested as one simple range. Moving a limit by an hour breaks a row.
  const struct {
    int hour;
    const char* key;
  } hours[] = {
      {4, "uiWorkingLate"},    {5, "uiGoodMorning"},  {10, "uiGoodMorning"},
      {11, "uiHello"},         {13, "uiHello"},       {14, "uiGoodAfternoon"},
      {17, "uiGoodAfternoon"}, {18, "uiGoodEvening"}, {22, "uiGoodEvening"},
      {23, "uiWorkingLate"},   {0, "uiWorkingLate"},
  };
  for (const bool zh : {false, true}) {
    const AppL10n& l10n = l10nFor(zh);
    for (const auto& h : hours) {
      // The greeting with a name has its own message, whose key is the plain key plus "Name":
      // uiHello becomes uiHelloName. A new greeting needs both keys in the table.
      const QString key = QLatin1String(h.key);
      const QString named = l10n.lookup(key + QStringLiteral("Name"),
                                        {{QStringLiteral("name"), QStringLiteral("Mia")}});
      EXPECT_EQ(greetingText(std::nullopt, h.hour, l10n), l10n.string(key)) << h.hour;
      // A name made of spaces counts as no name, so the plain greeting is expected and not one
      // with a gap where the name goes.
      EXPECT_EQ(greetingText(QStringLiteral("   "), h.hour, l10n), l10n.string(key)) << h.hour;
      // The spaces round the name are dropped before it goes into the message, which is why the
      // expected text was built with "Mia" alone.
      EXPECT_EQ(greetingText(QStringLiteral("  Mia "), h.hour, l10n), named) << h.hour;
    }
  }
  // The loop compares with whatever the table holds under the key. This line fixes one finished
  // sentence, with the name in its place.
  EXPECT_EQ(greetingText(QStringLiteral("Mia"), 23, english()),
            QStringLiteral("Working late, Mia?"));
}

// ---- subtitle

TEST(HomeTextsTest, Subtitle) {
  // An absent optional means that there is no label to quote, and the subtitle then has to do
  // without naming that shortcut.
  const std::optional<QString> none;
  const QString dictation = QStringLiteral("Ctrl+Space");
  const QString meeting = QStringLiteral("Alt+M");
  // The recording mode decides which label is quoted: singleSpeaker the dictation's, multiSpeaker
  // the meeting's. A paused meeting needs both labels, and with either one missing it falls back
  // to the general hint. While processing, the labels do not matter and the polish level picks the
  // text. A failed recorder gets an invitation to press the shortcut, with no word of the failure.
  const struct {
    const char* name;
    RecorderState recorder;
    VoiceInputPolishLevel polish;
    std::optional<QString> dictationLabel;
    std::optional<QString> meetingLabel;
    const char* key;  // the message key, or null for the inline texts below
    // The two texts are read only when the key is null. Rows with a key leave them empty.
    QString en;
    QString zh;
  } cases[] = {
      {"dictating with its label", RecorderRecording{RecordingMode::singleSpeaker},
       VoiceInputPolishLevel::high, dictation, meeting, nullptr,
       "Recording in progress — press Ctrl+Space again to finish.",
       "正在录音，按 Ctrl+Space 结束。"},
      {"meeting with its label", RecorderRecording{RecordingMode::multiSpeaker},
       VoiceInputPolishLevel::high, dictation, meeting, nullptr,
       "Recording in progress — press Alt+M again to finish.", "正在录音，按 Alt+M 结束。"},
      {"dictating without its label",
       RecorderRecording{RecordingMode::singleSpeaker},
       VoiceInputPolishLevel::high,
       none,
       meeting,
       "recordingFinishWithControlsHint",
       {},
       {}},
      {"paused with both labels", RecorderPaused{}, VoiceInputPolishLevel::high, dictation, meeting,
       nullptr, "Meeting paused — press Ctrl+Space to resume or Alt+M to finish.",
       "会议已暂停，按 Ctrl+Space 继续，或按 Alt+M 结束。"},
      {"paused with the meeting label only",
       RecorderPaused{},
       VoiceInputPolishLevel::high,
       none,
       meeting,
       "meetingPausedControlsHint",
       {},
       {}},
      {"paused with the dictation label only",
       RecorderPaused{},
       VoiceInputPolishLevel::high,
       dictation,
       none,
       "meetingPausedControlsHint",
       {},
       {}},
      {"processing unpolished",
       RecorderProcessing{},
       VoiceInputPolishLevel::off,
       dictation,
       meeting,
       "uiTranscribingSpeech",
       {},
       {}},
      {"processing polished",
       RecorderProcessing{},
       VoiceInputPolishLevel::medium,
       dictation,
       meeting,
       "uiPolishingYourDictation",
       {},
       {}},
      {"idle without labels",
       RecorderIdle{},
       VoiceInputPolishLevel::high,
       none,
       none,
       "uiGlobalShortcutsAreOffRecordFromTheMenuBarOr",
       {},
       {}},
      {"idle with the meeting label only", RecorderIdle{}, VoiceInputPolishLevel::high, none,
       meeting, nullptr, "Press Alt+M to capture a meeting.", "按 Alt+M 记录会议。"},
      {"failed with the dictation label", RecorderFailed{}, VoiceInputPolishLevel::high, dictation,
       none, nullptr,
       "Press Ctrl+Space in any app to speak. Your draft lands at your cursor. No need to open "
       "this window.",
       "在任意应用里按 Ctrl+Space 开口，成稿会写回光标处。不需要打开这里。"},
  };
  for (const auto& c : cases) {
    for (const bool zh : {false, true}) {
      const AppL10n& l10n = l10nFor(zh);
      const QString expected = c.key ? l10n.string(QLatin1String(c.key)) : (zh ? c.zh : c.en);
      // The meeting label is passed before the dictation label, the reverse of the table's
      // columns. Both are optional strings, so swapping them would still compile, and the row
      // "dictating with its label" would then quote Alt+M.
      EXPECT_EQ(greetingSubtitle(l10n, c.meetingLabel, c.polish, c.recorder, c.dictationLabel),
                expected)
          << c.name << (zh ? " (zh)" : " (en)");
    }
  }
}

// ---- clock

TEST(HomeTextsTest, ClockIsWeekdayHourMinute) {
  // 13 March 2026 is a Friday. The minute 7 has one digit, so the expected 17:07 also shows that
  // minutes are padded to two.
  const Instant friday = localTime(2026, 3, 13, 17, 7);
  EXPECT_EQ(homeClockLabel(friday, QStringLiteral("en")), QStringLiteral("Fri 17:07"));
  EXPECT_EQ(homeClockLabel(friday, QStringLiteral("zh_Hans")), QStringLiteral("周五 17:07"));
}

// ---- banner

struct BannerCase {
  // Printed when a check fails, since the loop gives no other hint of which row was running.
  const char* name;
  // Edits a fresh state from allGranted(), so a row lists only what differs from the state in
  // which no banner shows.
  std::function<void(OrvaneCoordinatorState&)> change;
  // The host is an argument of homeBanner and not read from the machine, so the Windows and Linux
  // rows can run on the same computer.
  HostPlatform host;
  // The expected title key; null for no banner.
  const char* titleKey;
};

// The starting point for the banner tests: no error, all three permissions granted, the hotkeys
// running and one shortcut bound. The first row of BannerPrecedence checks that this state gives
// no banner. If a new cause for a banner is added, its harmless value has to be set here, or the
// rows that expect none will fail.
OrvaneCoordinatorState allGranted() {
  OrvaneCoordinatorState state;
  state.permissions.microphone = PermissionStatus::authorized;
  state.permissions.accessibility = PermissionStatus::authorized;
  state.permissions.inputMonitoring = PermissionStatus::authorized;
  state.hotkeyRuntimeState = HotkeyRuntimeState::running;
  BindingTable table;
  // One bound chord is enough. Without it the banners about shortcuts would be held back, and the
  // rows that expect them would fail.
  table.voiceInput.chord = StoredChord::keyed(QStringLiteral("Space"), {HotkeyModifier::control});
  state.shortcutBindings = Shared<BindingTable>::of(table);
  return state;
}

// Puts an empty table in place of the stored one. The native side's bindings are left as they are,
// which the rows about the native table rely on.
void unbindAll(OrvaneCoordinatorState& s) {
  s.shortcutBindings = Shared<BindingTable>::of(BindingTable{});
}

// A row with two causes at once fixes which one wins: an error over the microphone, and the
// microphone over accessibility. The rows after those concern shortcuts, whose banners appear only
// while something is bound. Which table counts as bound depends on nativeShortcutOwned.
TEST(HomeTextsTest, BannerPrecedence) {
  const auto linux = HostPlatform::linux;
  const BannerCase cases[] = {
      {"all granted", [](auto&) {}, linux, nullptr},
      {"error",
       [](auto& s) {
         s.errorMessage = LocalizedMessage::keyed(QStringLiteral("uiTranscriptionFailed"));
       },
       linux, "uiSomethingWentWrong"},
      {"error before the microphone",
       [](auto& s) {
         // With the microphone also denied, the title tells which of the two causes was chosen.
         s.errorMessage = LocalizedMessage::literal(QStringLiteral("Disk full"));
         s.permissions.microphone = PermissionStatus::denied;
       },
       linux, "uiSomethingWentWrong"},
      {"blank error is skipped",
       [](auto& s) {
         // A message of two spaces has nothing to show, so it must not hide the next cause. The
         // denied microphone gives the banner instead.
         s.errorMessage = LocalizedMessage::literal(QStringLiteral("  "));
         s.permissions.microphone = PermissionStatus::denied;
       },
       linux, "uiMicrophoneAccessNeeded"},
      {"empty literal error is skipped",
       [](auto& s) { s.errorMessage = LocalizedMessage::literal(std::nullopt); }, linux, nullptr},
      {"microphone unknown", [](auto& s) { s.permissions.microphone = PermissionStatus::unknown; },
       linux, "uiMicrophoneAccessNeeded"},
      {"microphone before accessibility",
       [](auto& s) {
         // Both permissions are missing, and one banner has to be picked. The microphone's comes
         // first.
         s.permissions.microphone = PermissionStatus::denied;
         s.permissions.accessibility = PermissionStatus::denied;
       },
       linux, "uiMicrophoneAccessNeeded"},
      {"accessibility", [](auto& s) { s.permissions.accessibility = PermissionStatus::denied; },
       linux, "uiAutoPasteDisabled"},
      {"kill switch",
       [](auto& s) { s.hotkeyRuntimeState = HotkeyRuntimeState::disabledKillSwitch; }, linux,
       "uiShortcutsOffForThisLaunch"},
      {"off this launch",
       [](auto& s) { s.hotkeyRuntimeState = HotkeyRuntimeState::disabledThisLaunch; }, linux,
       "uiShortcutsOffForThisLaunch"},
      {"kill switch with nothing bound",
       [](auto& s) {
         // When nothing is bound, the switch takes no shortcut away from the user, so there is
         // nothing to report.
         s.hotkeyRuntimeState = HotkeyRuntimeState::disabledKillSwitch;
         unbindAll(s);
       },
       linux, nullptr},
      {"kill switch, nothing bound, input monitoring missing",
       [](auto& s) {
         // Two causes about shortcuts are present, yet neither shows. Skipping the first for want
         // of a binding must not let the second through.
         s.hotkeyRuntimeState = HotkeyRuntimeState::disabledKillSwitch;
         s.permissions.inputMonitoring = PermissionStatus::denied;
         unbindAll(s);
       },
       linux, nullptr},
      {"input monitoring on Linux",
       [](auto& s) { s.permissions.inputMonitoring = PermissionStatus::denied; }, linux,
       "uiKeyboardShortcutLimited"},
      {"input monitoring on Windows",
       [](auto& s) { s.permissions.inputMonitoring = PermissionStatus::denied; },
       HostPlatform::windows, nullptr},
      {"input monitoring with nothing bound",
       [](auto& s) {
         // The same rule as for the kill switch: a missing permission for shortcuts does not
         // matter until one is bound.
         s.permissions.inputMonitoring = PermissionStatus::denied;
         unbindAll(s);
       },
       linux, nullptr},
      {"native table bound while the stored one is empty",
       [](auto& s) {
         // The stored table is emptied and the native one gets a meeting shortcut. While the
         // native side owns the shortcuts, the banner can come only from the native entry.
         s.permissions.inputMonitoring = PermissionStatus::denied;
         unbindAll(s);
         s.nativeShortcutOwned = true;
         s.nativeShortcutState.bindings[ShortcutIntent::meeting].ref = QStringLiteral("fn");
       },
       linux, "uiKeyboardShortcutLimited"},
      {"native table empty while the stored one is bound",
       [](auto& s) {
         // The mirror of the row above: the stored table still has Ctrl+Space from allGranted(),
         // but the native side owns the shortcuts and has none bound, so the stored chord is
         // ignored.
         s.permissions.inputMonitoring = PermissionStatus::denied;
         s.nativeShortcutOwned = true;
       },
       linux, nullptr},
      {"stored table read while the native side does not own it",
       [](auto& s) {
         // nativeShortcutOwned keeps its default here. The native entry must then be ignored, and
         // the emptied stored table gives no banner.
         s.permissions.inputMonitoring = PermissionStatus::denied;
         unbindAll(s);
         s.nativeShortcutState.bindings[ShortcutIntent::meeting].ref = QStringLiteral("fn");
       },
       linux, nullptr},
  };
  for (const auto& c : cases) {
    for (const bool zh : {false, true}) {
      const AppL10n& l10n = l10nFor(zh);
      // Built anew for each row and language, because the change edits the state in place. A
      // shared state would carry one row's denied permission into the next.
      OrvaneCoordinatorState state = allGranted();
      c.change(state);
      // The actions are left empty, since these rows check only the title and never press the
      // button.
      const auto banner = homeBanner({}, QStringLiteral("Ctrl+Space"), l10n, c.host, state);
      if (!c.titleKey) {
        EXPECT_FALSE(banner.has_value())
            << c.name << ": " << (banner ? banner->title.toStdString() : std::string());
        // The checks below read the banner, and in this branch there is none.
        continue;
      }
      // An ASSERT and not an EXPECT, because the next line reads through the optional, which must
      // not be empty.
      ASSERT_TRUE(banner.has_value()) << c.name;
      EXPECT_EQ(banner->title, l10n.string(QLatin1String(c.titleKey))) << c.name;
    }
  }
}

TEST(HomeTextsTest, BannerContents) {
  // One counter for each callback, so that a press shows which of them the banner was given.
  int copies = 0;
  int guides = 0;
  // The members are filled by position: the first callback belongs to the error banner's button,
  // the second to the one that opens the guide. Reordering the struct's members would swap them
  // here without a compile error, as both take no argument.
  const HomeBannerActions actions{[&] { ++copies; }, [&] { ++guides; }};
  const AppL10n& l10n = english();

  OrvaneCoordinatorState state = allGranted();
  state.errorMessage = LocalizedMessage::keyed(QStringLiteral("uiTranscriptionFailed"));
  auto banner = homeBanner(actions, {}, l10n, HostPlatform::linux, state);
  ASSERT_TRUE(banner);
  // The last member, the callback, is written as empty although the banner does carry one. The
  // comparison leaves it out, so the press that follows has to check it.
  EXPECT_EQ(*banner, (BannerInfo{BannerStyle::warning,
                                 l10n.string("uiSomethingWentWrong"),
                                 l10n.string("uiTranscriptionFailed"),
                                 l10n.string("uiCopyDiagnostics"),
                                 {}}));
  banner->onAction();
  EXPECT_EQ(copies, 1);

  // Started afresh, because the error set above would win over the microphone.
  state = allGranted();
  state.permissions.microphone = PermissionStatus::denied;
  banner = homeBanner(actions, {}, l10n, HostPlatform::linux, state);
  ASSERT_TRUE(banner);
  EXPECT_EQ(*banner, (BannerInfo{BannerStyle::warning,
                                 l10n.string("uiMicrophoneAccessNeeded"),
                                 l10n.string("microphonePermissionRequiredHint"),
                                 l10n.string("uiOpenGuide"),
                                 {}}));
  banner->onAction();
  EXPECT_EQ(guides, 1);

  state = allGranted();
  // A status of unknown is treated as missing, just like denied in BannerPrecedence. The style is
  // info and not warning, unlike the error and the microphone banners.
  state.permissions.accessibility = PermissionStatus::unknown;
  EXPECT_EQ(homeBanner(actions, {}, l10n, HostPlatform::macos, state),
            (BannerInfo{BannerStyle::info,
                        l10n.string("uiAutoPasteDisabled"),
                        l10n.string("accessibilityPastePermissionHint"),
                        l10n.string("uiOpenGuide"),
                        {}}));
  // On Linux the banner says what the session lacks, not a setting to enable.
  EXPECT_EQ(homeBanner(actions, {}, l10n, HostPlatform::linux, state)->message,
            l10n.string("permissionLinuxPasteMissing"));

  // The kill switch is not something the guide can change, so no button label is expected. The
  // message is the one escapeHatchMessage gives for the same state and host; its wording is
  // checked in the test of that name.
  state = allGranted();
  state.hotkeyRuntimeState = HotkeyRuntimeState::disabledKillSwitch;
  EXPECT_EQ(homeBanner(actions, {}, l10n, HostPlatform::linux, state),
            (BannerInfo{BannerStyle::info,
                        l10n.string("uiShortcutsOffForThisLaunch"),
                        escapeHatchMessage(HotkeyRuntimeState::disabledKillSwitch, l10n,
                                           HostPlatform::linux),
                        std::nullopt,
                        {}}));

  state = allGranted();
  state.permissions.inputMonitoring = PermissionStatus::denied;
  // The labels arrive as one finished string and go into the sentence unchanged. The Chinese text
  // therefore keeps the comma and space between them.
  const QString labels = QStringLiteral("Ctrl+Space, Alt+M");
  EXPECT_EQ(homeBanner(actions, labels, l10n, HostPlatform::macos, state),
            (BannerInfo{BannerStyle::info,
                        l10n.string("uiKeyboardShortcutLimited"),
                        "Required to use the Ctrl+Space, Alt+M shortcuts outside Orvane.",
                        l10n.string("uiOpenGuide"),
                        {}}));
  EXPECT_EQ(homeBanner(actions, labels, chinese(), HostPlatform::macos, state)->message,
            QStringLiteral("启用输入监控后，Ctrl+Space, Alt+M 快捷键才能在 Orvane 外使用。"));
  // The same labels are passed for Linux, but the expected text is the table's message as it
  // stands, with nothing filled in.
  EXPECT_EQ(homeBanner(actions, labels, l10n, HostPlatform::linux, state)->message,
            l10n.string("permissionLinuxShortcutsMissing"));
  EXPECT_EQ(homeBanner(actions, labels, chinese(), HostPlatform::linux, state)->message,
            chinese().string("permissionLinuxShortcutsMissing"));
}

// The microphone banner says the machine's reason in its own words, with what to do: only a
// refusal, or a host that gives no reason, is a permission, and only where the guide can
// change it does the banner open it.
struct MicrophoneRow {
  // Also the last part of the test's name, through the function at the end of the suite.
  // GoogleTest accepts only letters, digits and underscores there, and each name must be unique
  // within the suite.
  const char* name;
  // The status and the issue are set separately, because the status alone does not decide the
  // text: unknown with soundServerUnavailable and unknown with none give different banners.
  PermissionStatus status;
  MicrophoneIssue issue;
  HostPlatform host;
  const char* titleKey;
  const char* messageKey;
  // Decides two expectations at once: whether the button has a label, and whether pressing it
  // reaches the guide's callback.
  bool opensGuide;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the row.
// Without it, a failure would print the row as raw bytes.
void PrintTo(const MicrophoneRow& row, std::ostream* out) {
  *out << row.name;
}

class MicrophoneBannerTest : public ::testing::TestWithParam<MicrophoneRow> {};

// Runs once for each row, and within a run once for each language. The whole banner is compared,
// so a row fails on a wrong style, title, message or button.
TEST_P(MicrophoneBannerTest, SaysTheMachinesReason) {
  const MicrophoneRow& row = GetParam();
  int guides = 0;
  // The first callback, which copies diagnostics, is left empty. A microphone banner is expected
  // to use only the one for the guide.
  const HomeBannerActions actions{{}, [&] { ++guides; }};
  OrvaneCoordinatorState state = allGranted();
  state.permissions.microphone = row.status;
  state.permissions.microphoneIssue = row.issue;
  for (const bool zh : {false, true}) {
    const AppL10n& l10n = l10nFor(zh);
    const std::optional<BannerInfo> banner = homeBanner(actions, {}, l10n, row.host, state);
    ASSERT_TRUE(banner.has_value());
    // No label means no button. The first branch is wrapped in an optional so that both branches
    // of the condition convert to one type.
    const std::optional<QString> action =
        row.opensGuide ? std::optional(l10n.string("uiOpenGuide")) : std::nullopt;
    EXPECT_EQ(*banner, (BannerInfo{BannerStyle::warning,
                                   l10n.string(QLatin1String(row.titleKey)),
                                   l10n.string(QLatin1String(row.messageKey)),
                                   action,
                                   {}}));
    // An empty text in the table would equal itself in the comparison above, so the title and the
    // message are also checked for having content.
    EXPECT_FALSE(banner->title.isEmpty());
    EXPECT_FALSE(banner->message.isEmpty());
    // Calling an empty std::function throws, and the banners without a button may have no
    // callback.
    if (banner->onAction)
      banner->onAction();
  }
  // One press in each of the two languages makes 2. The 0 also shows that a banner without the
  // button does not carry the guide's callback unseen.
  EXPECT_EQ(guides, row.opensGuide ? 2 : 0);
}

// The two refused rows differ in the host alone: on macOS the banner offers the guide, on Linux it
// has its own text and no button. The last row is a state before any reading, with status unknown
// and no issue, and it is treated as a permission even on Linux.
INSTANTIATE_TEST_SUITE_P(
    Reasons, MicrophoneBannerTest,
    ::testing::Values(
        MicrophoneRow{"sound_server_gone", PermissionStatus::unknown,
                      MicrophoneIssue::soundServerUnavailable, HostPlatform::linux,
                      "soundServerNotAnsweringTitle", "soundServerNotAnsweringHint", false},
        MicrophoneRow{"no_input", PermissionStatus::denied, MicrophoneIssue::noInputDevice,
                      HostPlatform::linux, "uiNoMicrophoneFound", "noMicrophoneBannerHint", false},
        MicrophoneRow{"refused_on_linux", PermissionStatus::denied, MicrophoneIssue::refused,
                      HostPlatform::linux, "uiMicrophoneAccessNeeded",
                      "permissionLinuxMicrophoneRefused", false},
        MicrophoneRow{"refused_on_macos", PermissionStatus::denied, MicrophoneIssue::refused,
                      HostPlatform::macos, "uiMicrophoneAccessNeeded",
                      "microphonePermissionRequiredHint", true},
        MicrophoneRow{"no_reason_given", PermissionStatus::denied, MicrophoneIssue::none,
                      HostPlatform::macos, "uiMicrophoneAccessNeeded",
                      "microphonePermissionRequiredHint", true},
        MicrophoneRow{"not_read_yet", PermissionStatus::unknown, MicrophoneIssue::none,
                      HostPlatform::linux, "uiMicrophoneAccessNeeded",
                      "microphonePermissionRequiredHint", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed recording's error still comes first: it says what happened to that recording.
TEST(HomeTextsTest, AnErrorComesBeforeTheSoundServersBanner) {
  OrvaneCoordinatorState state = allGranted();
  state.permissions.microphone = PermissionStatus::unknown;
  state.permissions.microphoneIssue = MicrophoneIssue::soundServerUnavailable;
  // The error and the microphone issue have the same cause, so the two banners could be mixed up.
  // The checks below expect the general title and the error's own message, not the sound server's
  // title and hint.
  state.errorMessage = LocalizedMessage::keyed(QStringLiteral("errorSoundServerUnavailable"));
  const std::optional<BannerInfo> banner =
      homeBanner({}, {}, english(), HostPlatform::linux, state);
  ASSERT_TRUE(banner.has_value());
  EXPECT_EQ(banner->title, english().string("uiSomethingWentWrong"));
  EXPECT_EQ(banner->message, english().string("errorSoundServerUnavailable"));
}

// A device the service did not register comes before everything else, with the service's reason
// and a way to try again.
TEST(HomeTextsTest, AnUnregisteredDeviceComesFirstWithItsReasonAndARetry) {
  // Counts the presses that reach the retry callback.
  int retries = 0;
  HomeBannerActions actions;
  // Set by name, while the other two callbacks stay empty. If the banner were wired to one of
  // those, the press below would throw.
  actions.retryDeviceRegistration = [&] { ++retries; };
  OrvaneCoordinatorState state = allGranted();
  // An error and a denied microphone are both present, each enough for a banner of its own. The
  // registration banner has to win over both.
  state.errorMessage = LocalizedMessage::keyed(QStringLiteral("failureDeviceNotRegistered"));
  state.permissions.microphone = PermissionStatus::denied;
  const LocalizedMessage reason =
      LocalizedMessage::keyed(QStringLiteral("failureDeviceRegistrationRefused"));
  // The reason is the last argument, and the other tests leave it out. Passing one is what brings
  // up this banner; the state itself holds nothing that asks for it.
  auto banner = homeBanner(actions, {}, english(), HostPlatform::linux, state, reason);
  ASSERT_TRUE(banner);
  // The message has two parts: what is lost until the computer is registered, then the reason. The
  // texts are written out in full, so the space between the two sentences is checked as well.
  EXPECT_EQ(*banner,
            (BannerInfo{BannerStyle::warning,
                        QStringLiteral("This computer could not be registered"),
                        QStringLiteral("Cloud features stay unavailable until it is registered. "
                                       "The Orvane service did not accept this computer's "
                                       "details. Try again later; if it keeps failing, update "
                                       "Orvane."),
                        QStringLiteral("Try again"),
                        {}}));
  banner->onAction();
  EXPECT_EQ(retries, 1);

  // Another reason and another language with the same state. The second part of the message
  // follows the reason, and in Chinese the two sentences are joined without a space.
  banner = homeBanner(actions, {}, chinese(), HostPlatform::linux, state,
                      LocalizedMessage::keyed(QStringLiteral("errorNetwork")));
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->title, QStringLiteral("这台电脑未能登记"));
  EXPECT_EQ(banner->message,
            QStringLiteral("登记成功前无法使用云端功能。连接失败，请检查网络后重试。"));
  EXPECT_EQ(banner->actionLabel, QStringLiteral("重试"));

  // Without one, the error comes first as before.
  EXPECT_EQ(homeBanner(actions, {}, english(), HostPlatform::linux, state)->title,
            QStringLiteral("Something went wrong"));
}

// The state is looked at first. The kill switch text then depends on the host, since Windows uses
// a file in the data folder and the other hosts a setting. The text for this launch is the same on
// every host tested.
TEST(HomeTextsTest, EscapeHatchMessage) {
  const QString killWindowsEn = QStringLiteral(
      "Global shortcuts are disabled by the disable-hotkeys file in the Orvane data folder. "
      "Delete it to re-enable.");
  const QString killWindowsZh = QStringLiteral(
      "全局快捷键已被 Orvane 数据目录中的 disable-hotkeys 文件停用，删除该文件后恢复。");
  const QString killOtherEn = QStringLiteral(
      "Global shortcuts are disabled by the lumeth.shortcuts.disable-tap setting. Remove it to "
      "re-enable.");
  const QString killOtherZh =
      QStringLiteral("全局快捷键已被 lumeth.shortcuts.disable-tap 设置停用，删除该设置后恢复。");
  const QString launchEn =
      QStringLiteral("Global shortcuts are off for this launch — restart Orvane to re-enable.");
  const QString launchZh = QStringLiteral("本次启动已停用全局快捷键，重启 Orvane 后恢复。");
  // The last row passes running, for which there is nothing to explain. It gets the text for this
  // launch, so that text serves as the fallback for a state other than the kill switch.
  const struct {
    HotkeyRuntimeState state;
    HostPlatform host;
    QString en;
    QString zh;
  } cases[] = {
      {HotkeyRuntimeState::disabledKillSwitch, HostPlatform::windows, killWindowsEn, killWindowsZh},
      {HotkeyRuntimeState::disabledKillSwitch, HostPlatform::linux, killOtherEn, killOtherZh},
      {HotkeyRuntimeState::disabledKillSwitch, HostPlatform::macos, killOtherEn, killOtherZh},
      {HotkeyRuntimeState::disabledThisLaunch, HostPlatform::linux, launchEn, launchZh},
      {HotkeyRuntimeState::disabledThisLaunch, HostPlatform::windows, launchEn, launchZh},
      {HotkeyRuntimeState::running, HostPlatform::linux, launchEn, launchZh},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escapeHatchMessage(c.state, english(), c.host), c.en);
    EXPECT_EQ(escapeHatchMessage(c.state, chinese(), c.host), c.zh);
  }
}

// ---- statistics

TEST(HomeTextsTest, Statistics) {
  // Words without any recorded time. Minutes and speed cannot be given, so both are expected as a
  // dash and not as 0. With no words either, as in the row "no records", the minutes do read 0 and
  // only the speed is a dash.
  DashboardMetrics wordsOnly;
  wordsOnly.words = 1200;
  wordsOnly.seconds = 0;
  wordsOnly.wpmWords = 0;
  wordsOnly.wpmSeconds = 0;
  wordsOnly.weekly.thisWeek = 3;
  DashboardMetrics timed;
  timed.words = 1500;
  timed.seconds = 600;  // 10 minutes
  // The speed has its own word and second counts, apart from the totals: 480 s is 8 minutes, and
  // 1200 / 8 = 150.
  timed.wpmWords = 1200;
  timed.wpmSeconds = 480;           // 150 per minute
  DashboardMetrics speedFromTotal;  // before the speed fields are computed
  // The speed fields keep their defaults here, so the speed has to come from the totals. The
  // expected number is taken from averageWPM(), so the row checks that homeStats shows that
  // method's result, while 120 s must read as 2 minutes.
  speedFromTotal.words = 300;
  speedFromTotal.seconds = 120;
  const struct {
    const char* name;
    DashboardMetrics metrics;
    // In the order the tiles are shown: this week, minutes dictated, words, speed. The expected
    // list below picks them by index.
    QStringList values;
  } cases[] = {
      {"1,200 words in 0 s", wordsOnly, {"3", "—", "1,200", "—"}},
      {"no records", DashboardMetrics{}, {"0", "0", "0", "—"}},
      {"timed", timed, {"0", "10", "1,500", "150"}},
      {"speed from the total",
       speedFromTotal,
       {"0", "2", "300", QString::number(speedFromTotal.averageWPM())}},
  };
  for (const bool zh : {false, true}) {
    const AppL10n& l10n = l10nFor(zh);
    // Defined inside the loop because it looks keys up in the language of the current pass.
    const auto s = [&](const char* key) { return l10n.string(QLatin1String(key)); };
    for (const auto& c : cases) {
      // Lists compare in order, so this fixes the order of the tiles as well as their texts.
      const QList<HomeStat> expected = {
          {s("homeStatWeekLabel"), c.values[0], s("homeStatWeekUnit")},
          {s("homeStatDictationLabel"), c.values[1], s("homeStatDictationUnit")},
          {s("homeStatWordsLabel"), c.values[2], s("homeStatWordsUnit")},
          {s("homeStatSpeedLabel"), c.values[3], s("homeStatSpeedUnit")},
      };
      EXPECT_EQ(homeStats(c.metrics, l10n), expected) << c.name;
    }
  }
}

// Groups are counted from the right and the sign is not a digit: -999 must not become "-,999". The
// smallest qint64 has no positive counterpart in that type, so a method that first negates the
// value as a qint64 would overflow on the last row.
TEST(HomeTextsTest, GroupedThousands) {
  const struct {
    qint64 value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1000000, "1,000,000"},
      {-1200, "-1,200"},
      {-999, "-999"},
      {std::numeric_limits<qint64>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<qint64>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(groupedThousands(c.value), QLatin1String(c.text)) << c.value;
}

// ---- records

HistoryRecord dictation(const QString& text) {
  // Only the polished text is filled in. The other fields keep their defaults, so a title or
  // snippet that shows words took them from here.
  HistoryRecord record;
  record.mode = RecordingMode::singleSpeaker;
  record.optimizedText = text;
  return record;
}

// The transcript goes into cleanedTranscript, while a dictation's text is in optimizedText. The
// seconds are a double so that a recording shorter than one second can be made.
HistoryRecord meeting(const QString& title, const QString& transcript, double seconds) {
  HistoryRecord record;
  record.mode = RecordingMode::multiSpeaker;
  record.meetingTitle = title;
  record.cleanedTranscript = transcript;
  record.audioDurationSeconds = seconds;
  return record;
}

TEST(HomeTextsTest, RecordTitles) {
  // Each run of spaces and line breaks becomes one space and the ends are trimmed. A meeting's
  // title comes before its text. When neither gives anything, as with a dictation of three spaces,
  // the localized display title is used.
  const struct {
    const char* name;
    HistoryRecord record;
    // The expected title; null: the localized display title.
    const char* title;
  } cases[] = {
      {"dictation collapsed", dictation("  Send the\n\nreport   today "), "Send the report today"},
      {"empty dictation", dictation("   "), nullptr},
      {"titled meeting", meeting("Weekly sync", "We met.", 90), "Weekly sync"},
      {"untitled meeting by its text", meeting("", "Budget  talk\nfirst", 90), "Budget talk first"},
      {"untitled empty meeting", meeting("", "", 90), nullptr},
  };
  for (const bool zh : {false, true}) {
    const AppL10n& l10n = l10nFor(zh);
    for (const auto& c : cases) {
      const QString expected =
          c.title ? QString::fromUtf8(c.title) : l10n.recordTitle(c.record.displayTitle());
      EXPECT_EQ(homeRecordTitle(c.record, l10n), expected) << c.name;
    }
  }
  // The fallback rows above take their expected title from the same localization object. This line
  // fixes the actual Chinese word.
  EXPECT_EQ(homeRecordTitle(dictation(""), chinese()), QStringLiteral("语音输入"));
}

// The history card takes its title from the record's display title, not from homeRecordTitle. For
// a dictation the small line holds the word count, for a meeting its length.
TEST(HomeTextsTest, HistoryCardCopy) {
  for (const bool zh : {false, true}) {
    const AppL10n& l10n = l10nFor(zh);
    const AppStatsLocalization stats(l10n);
    // The count is passed as a number and the message puts it into words. "Ship it on Friday" has
    // 4 words, and an empty dictation still reads as 0 words.
    const auto words = [&](qint64 n) {
      return l10n.lookup(QStringLiteral("uiDWords"), {{QStringLiteral("wordCount"), n}});
    };
    // 754 s is 12 * 60 + 34, so 12:34. 3725 s is 3600 + 2 * 60 + 5, so 1:02:05, with minutes
    // padded once there is an hour. Half a second is too short for a time, and the word for a
    // meeting stands in its place.
    const struct {
      const char* name;
      HistoryRecord record;
      QString meta;
      QString summaryKey;  // empty: the record's own snippet
    } cases[] = {
        {"dictation", dictation("Ship it on Friday"), words(4), {}},
        {"empty dictation", dictation(""), words(0), QStringLiteral("uiNoTranscriptAvailable")},
        {"meeting", meeting("Sync", "Hello there", 754), QStringLiteral("12:34"), {}},
        {"long meeting", meeting("Sync", "Hello there", 3725), QStringLiteral("1:02:05"), {}},
        {"short empty meeting", meeting("Sync", "", 0.5), l10n.string(QStringLiteral("uiMEETING")),
         QStringLiteral("uiNoMeetingMinutesYet")},
    };
    for (const auto& c : cases) {
      const HistoryCardCopy expected{l10n.recordTitle(c.record.displayTitle()),
                                     c.summaryKey.isEmpty()
                                         ? LumethStats::summarySnippet(c.record, stats)
                                         : l10n.string(c.summaryKey),
                                     c.meta, l10n.string(QStringLiteral("uiDeleteHistoryRecord"))};
      EXPECT_EQ(historyCardCopy(c.record, l10n), expected) << c.name;
      // In rows without a key the expected summary comes from summarySnippet itself, so an empty
      // one could match an empty card. This check rules that out.
      EXPECT_FALSE(expected.summary.isEmpty()) << c.name;
    }
  }
}

// ---- due labels

TEST(HomeTextsTest, TaskDeadlineLabel) {
  // The current time is handed to the label and not read from the clock, so "today" is 14 March
  // 2026 on whatever day the tests run.
  const Instant now = localTime(2026, 3, 14, 10, 0);
  // The text is stored as given, without parsing, which lets a row hold something that is not a
  // date.
  const auto dueDate = [](const char* date) {
    EntryTask task;
    task.dueDate = QString::fromUtf8(date);
    return task;
  };
  const auto dueAt = [](Instant at) {
    EntryTask task;
    task.dueAt = at;
    return task;
  };
  // Today and tomorrow are named, other days of the same year show month and day, and another year
  // adds the year. The time follows after a dot only when the task is due at an instant. A text
  // that is not a date is shown unchanged in both languages, and a task with neither has no label
  // at all.
  const struct {
    const char* name;
    EntryTask task;
    std::optional<QString> en;
    std::optional<QString> zh;
  } cases[] = {
      {"no due", EntryTask{}, std::nullopt, std::nullopt},
      {"not a date", dueDate("next week"), "next week", "next week"},
      {"today by date", dueDate("2026-03-14"), english().string("uiToday"),
       chinese().string("uiToday")},
      {"tomorrow by date", dueDate("2026-03-15"), english().string("captureTomorrow"),
       chinese().string("captureTomorrow")},
      {"tomorrow with a time", dueAt(localTime(2026, 3, 15, 9, 30)),
       english().string("captureTomorrow") + " · 09:30",
       chinese().string("captureTomorrow") + " · 09:30"},
      {"today with a time", dueAt(localTime(2026, 3, 14, 18, 5)),
       english().string("uiToday") + " · 18:05", chinese().string("uiToday") + " · 18:05"},
      {"this year", dueDate("2026-07-04"), "Jul 4", "7月4日"},
      {"this year with a time", dueAt(localTime(2026, 1, 2, 8, 0)), "Jan 2 · 08:00",
       "1月2日 · 08:00"},
      {"another year", dueDate("2025-12-24"), "Dec 24, 2025", "2025年12月24日"},
      {"the date wins over the time",
       [] {
         EntryTask task;
         task.dueDate = QStringLiteral("2027-01-05");
         // Used by itself, this instant would give today's label with 09:00. The expected 5
         // January 2027 shows that the date was read and the time left out.
         task.dueAt = instantFromDateTime(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
         return task;
       }(),
       "Jan 5, 2027", "2027年1月5日"},
  };
  for (const auto& c : cases) {
    // The language code is passed besides the texts, so the two must be kept in step when a
    // language is added.
    EXPECT_EQ(taskDeadlineLabel(c.task, english(), QStringLiteral("en"), now), c.en) << c.name;
    EXPECT_EQ(taskDeadlineLabel(c.task, chinese(), QStringLiteral("zh_Hans"), now), c.zh) << c.name;
  }
}

// ---- flow texts

TEST(FlowTextsTest, FlowString) {
  const AppL10n french(std::make_shared<FrenchLocalizations>());
  // Made directly from the Chinese class, while chinese() goes through forLanguage. Both must give
  // the Chinese flow texts, however the object was made.
  const AppL10n zh(std::make_shared<AppLocalizationsZh>());
  // Three kinds of key are covered: one with an inline flow text in two languages, one known
  // nowhere, which comes back as itself, and one held by the message table, whose text is passed
  // on. The rows keep pointers, so french and zh have to be declared before the table.
  const struct {
    const AppL10n* l10n;
    const char* key;
    QString text;
  } cases[] = {
      {&chinese(), "shortcutUseDefaultAction", "使用默认"},
      {&zh, "shortcutUseDefaultAction", "使用默认"},
      {&french, "shortcutUseDefaultAction", "Use default"},
      {&english(), "shortcutUseDefaultAction", "Use default"},
      {&chinese(), "shortcutDefaultProvisionalHint", "默认快捷键为临时方案，后续版本可能调整。"},
      {&french, "shortcutDefaultProvisionalHint",
       "The default shortcuts are provisional and may change in a later build."},
      {&english(), "noSuchKeyAnywhere", "noSuchKeyAnywhere"},
      {&chinese(), "noSuchKeyAnywhere", "noSuchKeyAnywhere"},
      {&chinese(), "uiToday", chinese().string("uiToday")},
      {&english(), "uiToday", english().string("uiToday")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(flowString(*c.l10n, QLatin1String(c.key)), c.text) << c.key;
}

// The same statistics texts are reached in two ways, through the application's adapter and through
// flowStats. The first is compared with the table and the second with the first, so the two cannot
// drift apart for the texts checked.
TEST(FlowTextsTest, StatisticsTexts) {
  for (const bool zh : {false, true}) {
    const AppL10n& l10n = l10nFor(zh);
    const AppStatsLocalization app(l10n);
    const FlowStatsLocalization flow = flowStats(l10n);
    EXPECT_EQ(app.transcriptionFailed(), l10n.string("uiTranscriptionFailed"));
    EXPECT_EQ(app.transcribingInBackground(), l10n.string("uiTranscribingInBackground"));
    EXPECT_EQ(app.meetingTranscriptionIsRunning(), l10n.string("uiMeetingTranscriptionIsRunning"));
    EXPECT_EQ(flow.transcriptionFailed(), app.transcriptionFailed());
    EXPECT_EQ(flow.transcribingInBackground(), app.transcribingInBackground());
    // The checks above compare one lookup with another. This one makes sure that a real text came
    // back and not the key.
    EXPECT_NE(app.transcriptionFailed(), QStringLiteral("uiTranscriptionFailed"));
  }
}

}  // namespace
}  // namespace orvane
