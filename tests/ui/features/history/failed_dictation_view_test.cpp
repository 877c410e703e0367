// A dictation whose recognition failed, kept in the history: the list says so, the record shows
// why in the person's language and offers to transcribe it again; while that runs the button
// waits. Screenshots of the list and the record, light and dark, English and Chinese.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <list>

#include "core/src/voice/failed_dictation.h"
#include "core/src/voice/voice_input_operation_timeout.h"
#include "core/src/voice/voice_input_texts.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/main_window_shot.h"
#include "tests/support/ui/screenshot_runner.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/support/wait_until.h"
#include "tests/ui/features/history/history_fixtures.h"
#include "ui/features/history/history_detail_view.h"
#include "ui/features/history/history_page.h"
#include "ui/features/history/history_panels.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/history_row.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/text_block_view.h"
#include "ui/shell/main_window_view.h"

namespace orvane {
namespace {

using test::FakeAppContext;

// The kept recording, on disk for as long as the tests run: only a readable recording can be
// transcribed again.
QString keptRecording() {
  // Static, so one folder serves all calls and is removed when the program ends. A local one would
  // delete the recording as soon as this function returned.
  static QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("singleSpeaker-1.wav"));
  QFile file(path);
  // Opening for writing is enough to create the file. It stays empty, and each later call opens
  // the same path again.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  return path;
}

HistoryRecord keptDictation(Instant createdAt, MeetingTranscriptionStatus status) {
  HistoryRecord record;
  record.id = QStringLiteral("d-kept");
  record.createdAt = createdAt;
  record.mode = RecordingMode::singleSpeaker;
  record.audioFilePath = keptRecording();
  record.audioDurationSeconds = 12;
  record.meetingTranscriptionStatus = status;
  // Only a failed record carries a reason. It is stored as a message key, which the views turn
  // into a sentence.
  if (status == MeetingTranscriptionStatus::failed)
    record.meetingTranscriptionError = QStringLiteral("errorCloudRecognitionFailed");
  return record;
}

class FailedDictationViewTest : public ::testing::Test {
 protected:
  // Fills the history with the given record and an ordinary one an hour older. With opened false
  // nothing is selected, so a test sees the list without a detail view.
  void publish(const HistoryRecord& record, bool opened = true) {
    shell.coordinator.publish([&](OrvaneCoordinatorState& state) {
      state.history = SharedList<HistoryRecord>::of(
          {record, test::history::dictation(QStringLiteral("d-ok"),
                                            shell.clock.now() - std::chrono::hours(1),
                                            QStringLiteral("raw"), QStringLiteral("Polished."))});
      state.selectedHistoryId = opened ? std::optional<QString>(record.id) : std::nullopt;
    });
  }
  // Finds the card by object name and gives null when there is none, which is why callers assert
  // on it first.
  StatusCard* statusCard(HistoryDetailView& view) const {
    return view.findChild<StatusCard*>(QStringLiteral("history-status-card"));
  }

  FakeAppContext shell;
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
};

TEST_F(FailedDictationViewTest, TheRecordShowsWhyAndTranscribesAgain) {
  // Published before the page is built, so the page starts with the record already selected and
  // detail() is not null.
  publish(keptDictation(shell.clock.now(), MeetingTranscriptionStatus::failed));
  HistoryPage page(theme, *shell.context);
  HistoryDetailView* view = page.detail();
  ASSERT_NE(view, nullptr);

  StatusCard* card = statusCard(*view);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->titleView()->text(), QStringLiteral("Transcription failed"));
  // The record holds errorCloudRecognitionFailed, and the card must show its sentence, not the
  // key.
  EXPECT_EQ(card->textView()->text(),
            QStringLiteral("Cloud recognition failed. Please try again later."));
  OrvaneGhostButton* again = view->retranscribeButton();
  // The page is never shown here, so isVisible() would be false for any child. isVisibleTo asks
  // whether the button would appear if the view did.
  ASSERT_TRUE(again->isVisibleTo(view));
  EXPECT_TRUE(again->isEnabled());
  EXPECT_FALSE(view->exportButton()->isVisibleTo(view));
  EXPECT_EQ(again->toolTip(), QStringLiteral("Retry transcript"));

  again->activate();
  const QString retried = QStringLiteral("retryDictationTranscription(d-kept)");
  // The request may reach the coordinator after activate() returns, so the test waits for the log
  // entry with this record's id.
  test::runTask(test::waitUntil([&] { return shell.coordinator.log.calls.contains(retried); }));
}

TEST_F(FailedDictationViewTest, TheListSaysWhatHappenedInsteadOfAWordCount) {
  publish(keptDictation(shell.clock.now(), MeetingTranscriptionStatus::failed), false);
  HistoryPage page(theme, *shell.context);
  // Rows are looked up by the record id with a "voice:" prefix.
  HistoryRow* row = page.row(QStringLiteral("voice:d-kept"));
  ASSERT_NE(row, nullptr);
  // This slot holds the word count for an ordinary dictation; here the status takes its place, and
  // the reason stands in for the summary.
  EXPECT_EQ(row->inputs().copy.meta, QStringLiteral("Transcription failed"));
  EXPECT_EQ(row->inputs().copy.summary,
            QStringLiteral("Cloud recognition failed. Please try again later."));
}

TEST_F(FailedDictationViewTest, WhileItIsTranscribedAgainTheButtonWaits) {
  publish(keptDictation(shell.clock.now(), MeetingTranscriptionStatus::transcribing));
  HistoryPage page(theme, *shell.context);
  HistoryDetailView* view = page.detail();
  ASSERT_NE(view, nullptr);
  StatusCard* card = statusCard(*view);
  ASSERT_NE(card, nullptr);
  // The same card stays during the new attempt, now with a spinner instead of a reason.
  EXPECT_TRUE(card->hasSpinner());
  // Disabled, so a second request cannot be started from here while one is running.
  EXPECT_FALSE(view->retranscribeButton()->isEnabled());
}

// A recognition that ran out of time keeps its reason with its argument: the record and the
// list say it in the language of the moment, not a generic line.
TEST(FailedDictationReasonTest, AReasonWithArgumentsIsSaidInEitherLanguage) {
  struct Case {
    LumethUILanguage language;
    QString said;
  };
  const Case cases[] = {
      {LumethUILanguage::en, QStringLiteral("Voice input transcription timed out.")},
      {LumethUILanguage::zhHans, QStringLiteral("语音输入转写 超时。")},
  };
  const Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  // Made once, before any language is chosen, and used for both cases: the translation must
  // therefore happen on display. The argument is itself a key, shown as "Voice input
  // transcription" in English and "语音输入转写" in Chinese.
  const QString stored = storedFailureText(describeVoiceInputError(
      VoiceInputOperationTimeout(QStringLiteral("uiVoiceInputTranscription"))));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said.toStdString());
    // A new context for each case, because the language is given at construction.
    FakeAppContext shell(c.language);
    HistoryRecord record = keptDictation(shell.clock.now(), MeetingTranscriptionStatus::failed);
    // Replaces the plain key set by keptDictation with the reason that carries an argument.
    record.meetingTranscriptionError = stored;
    shell.coordinator.publish([&](OrvaneCoordinatorState& state) {
      state.history = SharedList<HistoryRecord>::of({record});
    });
    // Nothing is selected yet, so the list row is checked first. The second publish then opens the
    // record in this same page, which must follow the change.
    HistoryPage page(theme, *shell.context);
    HistoryRow* row = page.row(QStringLiteral("voice:d-kept"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->inputs().copy.summary, c.said);
    shell.coordinator.publish(
        [&](OrvaneCoordinatorState& state) { state.selectedHistoryId = record.id; });
    ASSERT_NE(page.detail(), nullptr);
    const auto* card = page.detail()->findChild<StatusCard*>(QStringLiteral("history-status-card"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->textView()->text(), c.said);
  }
}

// The list over realistic days with the kept dictation first, and the kept dictation opened.
QStringList shootKeptDictation(const char* caseName, std::optional<QString> selected) {
  test::ScreenshotRunner runner;
  // Contexts must outlive the windows built on them, and a list does not move its elements when
  // another is added.
  std::list<FakeAppContext> shells;
  return runner.captureAll(
      QStringLiteral("history"), QString::fromLatin1(caseName), QSize(1280, 880),
      [&](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
        FakeAppContext& shell = shells.emplace_back(shot.language);
        // Fixes the time before any record is made, since their dates are counted from this clock.
        // Using the real time would change the pictures from run to run.
        shell.clock.setNow(test::fixtures::referenceTime());
        const bool chinese = shot.language != LumethUILanguage::en;
        QList<HistoryRecord> records = test::history::realisticHistory(chinese, shell.clock.now());
        // Put at the front and dated now, so the failed dictation leads the list above the
        // realistic records.
        records.prepend(keptDictation(shell.clock.now(), MeetingTranscriptionStatus::failed));
        shell.coordinator.publish([&](OrvaneCoordinatorState& state) {
          state.history = SharedList<HistoryRecord>::of(records);
          // Empty gives the list picture; an id opens that record beside it.
          state.selectedHistoryId = selected;
        });
        return test::mainWindowAt(shot.theme, *shell.context, shell.coordinator,
                                  NavSection::history);
      });
}

TEST(FailedDictationScreenshots, TheList) {
  EXPECT_TRUE(test::fourShotsWritten(shootKeptDictation("failed-dictation-list", std::nullopt)));
}

// The id must equal the one set in keptDictation, or the picture would not show the failed record
// opened.
TEST(FailedDictationScreenshots, TheRecord) {
  EXPECT_TRUE(test::fourShotsWritten(
      shootKeptDictation("failed-dictation-record", QStringLiteral("d-kept"))));
}

}  // namespace
}  // namespace orvane
