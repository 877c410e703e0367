/*
 * Checks the toast centre on a fake scheduler and then the catalogue of ready-made toasts. In the
 * centre's tests a toast goes in through present, the centre emits its whole list after a change,
 * and the fixture stores each emitted list so that a test can compare the run of list lengths.
 * Time moves just when a test advances the scheduler, so removals fall on exact milliseconds. The
 * catalogue tests need no centre: they build toasts directly and compare message keys, arguments
 * and actions, and look keys up in the English table.
 */
#include <gtest/gtest.h>

#include "core/src/orchestration/orvane_toasts.h"
#include "core/src/orchestration/toast_center.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {
namespace {

using std::chrono::milliseconds;

// Each test gets a new centre with the recorder already connected, so the first present is
// captured too. The scheduler is declared before the centre because the centre is constructed from
// it.
class ToastCenterTest : public ::testing::Test {
 protected:
  ToastItem toast() {
    return ToastItem(LocalizedMessage::keyed(QStringLiteral("m")),
                     LocalizedMessage::keyed(QStringLiteral("t")));
  }
  // Turns the recorded lists into their sizes. One number stands for one emission, so {1, 0} means
  // two signals: a list of one toast, then an empty one.
  QList<int> publishedLengths() const {
    QList<int> lengths;
    for (const auto& list : published)
      lengths << int(list.size());
    return lengths;
  }

  test::FakeScheduler scheduler;
  ToastCenter center{scheduler};
  QList<QList<ToastItem>> published;
  QMetaObject::Connection connection =
      QObject::connect(&center, &ToastCenter::toastsChanged,
                       [this](const QList<ToastItem>& toasts) { published << toasts; });
};

TEST_F(ToastCenterTest, PresentsInOrderAndExpiresEachAfterItsDisplayTime) {
  // Given no display time, so this one stays for the centre's default of 6 s, longer than b and
  // shorter than c.
  const ToastItem a = center.present(toast());
  const ToastItem b = center.present(toast(), milliseconds(4000));
  const ToastItem c = center.present(toast(), milliseconds(8000));
  EXPECT_EQ(publishedLengths(), (QList<int>{1, 2, 3}));
  EXPECT_EQ(center.toasts(), (QList<ToastItem>{a, b, c}));

  // One millisecond short of b's 4000, so all three must still be there; the next step lands
  // exactly on the limit.
  scheduler.advance(milliseconds(3999));
  EXPECT_EQ(center.toasts().size(), 3);
  scheduler.advance(milliseconds(1));  // b after 4 s
  EXPECT_EQ(center.toasts(), (QList<ToastItem>{a, c}));
  scheduler.advance(milliseconds(2000));  // a after the default 6 s
  EXPECT_EQ(center.toasts(), (QList<ToastItem>{c}));
  // The steps add up to 3999 + 1 + 2000 + 2000 = 8000 ms, which is c's display time.
  scheduler.advance(milliseconds(2000));
  EXPECT_TRUE(center.toasts().isEmpty());
  // Three presents grow the list to 3, and each expiry emits once: b leaves 2, a leaves 1, c
  // leaves 0.
  EXPECT_EQ(publishedLengths(), (QList<int>{1, 2, 3, 2, 1, 0}));
  EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(ToastCenterTest, DismissAndClearPublishOnlyWhenTheListChanged) {
  const ToastItem a = center.present(toast());
  // An id that is not in the list must leave it alone and emit nothing, so the recorded lengths
  // stay at {1}.
  center.dismiss(QStringLiteral("toast-unknown"));
  EXPECT_EQ(publishedLengths(), (QList<int>{1}));
  center.dismiss(a.id);
  EXPECT_EQ(publishedLengths(), (QList<int>{1, 0}));
  EXPECT_EQ(scheduler.pendingCount(), 0u);  // its removal was cancelled

  center.clear();  // empty: nothing published
  EXPECT_EQ(publishedLengths(), (QList<int>{1, 0}));
  center.present(toast());
  center.present(toast());
  // Clearing two toasts emits one empty list, not one list per toast: the tail is 1, 2, 0 and not
  // 1, 2, 1, 0. Both pending removals must go with it.
  center.clear();
  EXPECT_EQ(publishedLengths(), (QList<int>{1, 0, 1, 2, 0}));
  EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(ToastCenterTest, PublishesNothingAfterDispose) {
  center.present(toast());
  center.dispose();  // clears, then closes
  EXPECT_EQ(publishedLengths(), (QList<int>{1, 0}));
  // Presenting after dispose must stay silent. The 10 s that follow exceed the default 6 s, so a
  // removal still scheduled from either toast would show up as a further emission.
  center.present(toast());
  scheduler.advance(milliseconds(10000));
  EXPECT_EQ(publishedLengths(), (QList<int>{1, 0}));
}

TEST(ToastItemTest, IdsNeverRepeatAndEqualityIsById) {
  const ToastItem a(LocalizedMessage::keyed(QStringLiteral("m")),
                    LocalizedMessage::keyed(QStringLiteral("t")));
  // Built from the same two messages as a, so just the id can tell them apart.
  const ToastItem b(LocalizedMessage::keyed(QStringLiteral("m")),
                    LocalizedMessage::keyed(QStringLiteral("t")));
  EXPECT_TRUE(a.id.startsWith(QStringLiteral("toast-")));
  EXPECT_NE(a.id, b.id);
  EXPECT_NE(a, b);
  // A copy keeps the id of its source, which is why it compares equal.
  EXPECT_EQ(a, ToastItem(a));
  EXPECT_EQ(a.toString(), QStringLiteral("ToastItem(") + a.id + QStringLiteral(", t)"));
}

TEST(OrvaneToastsTest, MeetingSavedMinutes) {
  const std::pair<double, qint64> cases[] = {{0, 1},     {10, 1},  {59, 1},   {89.4, 1},
                                             {119.5, 2}, {150, 2}, {3600, 60}};
  for (const auto& [seconds, minutes] : cases)
    EXPECT_EQ(OrvaneToasts::meetingSavedMinutes(seconds), minutes) << seconds;
}

TEST(OrvaneToastsTest, CatalogTitlesMessagesAndArguments) {
  struct Case {
    ToastItem toast;
    const char* title;
    const char* message;
  };
  bool opened = false;
  // For the shortcut toasts the first argument picks the reason. With true the platform matters:
  // Windows gets the file message, Linux and macOS the setting message. With false the launch
  // message is expected. Later checks use the indexes 2 and 3, so new rows belong after those.
  const Case cases[] = {
      {OrvaneToasts::meetingBlockedByDictation(), "uiVoiceInputIsActive",
       "meetingBlockedByDictationMessage"},
      {OrvaneToasts::meetingNoSpeech(), "uiRecordingIgnored",
       "uiNoSpeechWasRecognizedInThatMeetingSoItWasn"},
      {OrvaneToasts::meetingSaved(150, [&opened] { opened = true; }), "uiMeetingTranscribed",
       "uiDMinSavedToHistory"},
      {OrvaneToasts::meetingTooShort(), "uiRecordingIgnored",
       "uiMeetingsShorterThanDSecondsArenTTranscribed"},
      {OrvaneToasts::meetingStreamFallback(), "uiLiveTranscriptUnavailable",
       "meetingHistoryAvailabilityHint"},
      {OrvaneToasts::shortcutsOffForThisLaunch(true, HostPlatform::windows),
       "uiShortcutsOffForThisLaunch", "shortcutDisabledByFileMessage"},
      {OrvaneToasts::shortcutsOffForThisLaunch(true, HostPlatform::linux),
       "uiShortcutsOffForThisLaunch", "shortcutDisabledBySettingMessage"},
      {OrvaneToasts::shortcutsOffForThisLaunch(false, HostPlatform::windows),
       "uiShortcutsOffForThisLaunch", "shortcutDisabledForLaunchMessage"},
      {OrvaneToasts::captureBlockedByEscapeHatch(true, HostPlatform::macos),
       "uiCannotRecordAShortcut", "shortcutDisabledBySettingMessage"},
      {OrvaneToasts::captureBlockedByEscapeHatch(false, HostPlatform::linux),
       "uiCannotRecordAShortcut", "shortcutDisabledForLaunchMessage"},
      {OrvaneToasts::shortcutsRecoveredFromCorruption(), "uiShortcutSettingsReset",
       "uiShortcutSettingsCouldNotBeReadAndWereResetTo"},
      {OrvaneToasts::shortcutsPartiallyUnavailable(), "uiShortcutPartiallyUnavailable",
       "shortcutInvalidSettingsMessage"},
      {OrvaneToasts::sessionExpired(), "sessionExpiredToastTitle", "sessionExpiredToastMessage"},
  };
  const AppL10n english = AppL10n::forLanguage(LumethUILanguage::en);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.toast.title.messageKey, QString::fromLatin1(c.title));
    EXPECT_EQ(c.toast.message.messageKey, QString::fromLatin1(c.message));
    // Every key is in the message table (a missing key comes back unchanged).
    for (const LocalizedMessage& m : {c.toast.title, c.toast.message}) {
      EXPECT_NE(english.lookup(*m.messageKey, m.resolvedArgs(english.lookupFunction())),
                *m.messageKey);
    }
  }
  // Row 2 was built from 150 s, which becomes 2 minutes as in the rounding test.
  EXPECT_EQ(cases[2].toast.message.args.value(QStringLiteral("durationMinutes")),
            LocalizedArg(qint64(2)));
  EXPECT_EQ(cases[2].toast.actionTitle, LocalizedMessage::keyed(QStringLiteral("uiOpen")));
  // Runs the callback handed to meetingSaved; it sets the flag through its captured reference,
  // which shows that the toast carries the caller's action.
  cases[2].toast.action();
  EXPECT_TRUE(opened);
  EXPECT_EQ(cases[3].toast.message.args.value(QStringLiteral("minimumSeconds")),
            LocalizedArg(qint64(5)));
}

// A recording that was already missing reads the same to the user as one just deleted. Just a
// skipped or failed deletion gets its own message.
TEST(OrvaneToastsTest, HistoryDeletedTellsWhatBecameOfTheRecording) {
  const std::pair<HistoryAudioDeletionResult, const char*> cases[] = {
      {HistoryAudioDeletionResult::deleted, "uiTheTranscriptAndLocalRecordingWereRemoved"},
      {HistoryAudioDeletionResult::missing, "uiTheTranscriptAndLocalRecordingWereRemoved"},
      {HistoryAudioDeletionResult::skippedUnmanaged, "historyExternalAudioPreservedMessage"},
      {HistoryAudioDeletionResult::failed, "historyAudioDeletionFailedMessage"},
  };
  const AppL10n english = AppL10n::forLanguage(LumethUILanguage::en);
  for (const auto& [outcome, message] : cases) {
    const ToastItem toast = OrvaneToasts::historyDeleted(outcome);
    EXPECT_EQ(toast.title.messageKey, QStringLiteral("uiHistoryDeleted"));
    EXPECT_EQ(toast.message.messageKey, QString::fromLatin1(message));
    EXPECT_NE(english.string(QString::fromLatin1(message)), QString::fromLatin1(message));
  }
}

// The message is the last part of the path, for both slash and backslash separators, and a bare
// name passes through unchanged. It is literal text, so no key lookup is involved.
TEST(OrvaneToastsTest, DiagnosticsExportedNamesTheBundleAsLiteralText) {
  for (const char* path : {"/home/u/OrvaneDiagnostics-2025", "C:\\x\\OrvaneDiagnostics-2025",
                           "OrvaneDiagnostics-2025"}) {
    const ToastItem toast = OrvaneToasts::diagnosticsExported(QString::fromLatin1(path));
    EXPECT_EQ(toast.message, LocalizedMessage::literal(QStringLiteral("OrvaneDiagnostics-2025")));
    EXPECT_EQ(toast.title.messageKey, QStringLiteral("uiDiagnosticsExported"));
  }
}

}  // namespace
}  // namespace orvane
