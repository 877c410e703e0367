// Transcribing a record again from its detail view: offered only while its recording can be
// read, and a meeting whose second transcription failed still shows its transcript and notes,
// with the failure said above them. Screenshots of both, light and dark, English and Chinese.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <list>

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
#include "ui/features/history/minutes_tab.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/speaker_segment_row.h"
#include "ui/kit/widgets/text_block_view.h"
#include "ui/shell/main_window_view.h"

namespace orvane {
namespace {

using test::FakeAppContext;

// Where the recordings of a test lie.
class Recordings {
 public:
  // A readable recording of that name.
  QString file(const QString& name) const {
    // Writes four bytes, enough for the file to exist and open for reading; nothing here makes it
    // playable audio. WriteOnly truncates, so asking for the same name twice gives the same path
    // with fresh content. The QFile closes on return, which flushes the bytes before the caller
    // uses the path.
    const QString path = folder_.filePath(name);
    QFile file(path);
    // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function
    // returning void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write("RIFF"), 4);
    return path;
  }
  // A path where no recording is.
  QString missing(const QString& name) const { return folder_.filePath(name); }
  // A folder where the recording should be.
  QString folderInstead(const QString& name) const {
    const QString path = folder_.filePath(name);
    // The directory takes the recording's own name, so the path exists but cannot be opened as a
    // file. A mere existence check would pass here.
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
  }

 private:
  // Deletes the folder with everything in it on destruction, so the returned paths hold only while
  // this object lives. Tests keep it as a fixture member or a local that outlasts the views.
  QTemporaryDir folder_;
};

// A single-speaker record whose transcription failed. The failure sits in the same
// meetingTranscription fields that a meeting uses, and the recording is what a retry would need.
HistoryRecord keptDictation(Instant at, QString audio) {
  HistoryRecord record;
  record.id = QStringLiteral("d-kept");
  record.createdAt = at;
  record.mode = RecordingMode::singleSpeaker;
  record.audioFilePath = std::move(audio);
  record.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
  record.meetingTranscriptionError = QStringLiteral("errorCloudRecognitionFailed");
  return record;
}

// The id "m1" matters: the retry test expects it inside the logged call.
HistoryRecord meetingWith(Instant at, QString audio) {
  HistoryRecord record = test::history::meeting(QStringLiteral("m1"), at);
  record.audioFilePath = std::move(audio);
  return record;
}

// A meeting transcribed before, whose second transcription failed with `error`.
HistoryRecord keptAfterFailure(Instant at, QString audio, const QString& error) {
  // Only the error key is set. Status, segments and notes stay as the meeting fixture made them,
  // so the error alone marks the failed second run.
  HistoryRecord record = meetingWith(at, std::move(audio));
  record.meetingTranscriptionError = error;
  return record;
}

// gtest builds a new fixture for each test, so files and logged calls from one test never reach
// the next. The views are locals of the tests and go before the shell and theme they refer to.
class RetranscribeTest : public ::testing::Test {
 protected:
  void publish(const HistoryRecord& record) {
    shell.coordinator.publish([&](OrvaneCoordinatorState& state) {
      state.history = SharedList<HistoryRecord>::of({record});
      state.selectedHistoryId = record.id;
    });
  }

  Recordings recordings;
  FakeAppContext shell;
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
};

TEST_F(RetranscribeTest, IsOfferedOnlyWhileTheRecordingCanBeRead) {
  struct Case {
    const char* name;
    QString audio;
    bool offered;
  };
  // The last column says whether the path can be opened as a file. A null path stands for a record
  // that never had a recording.
  const Case cases[] = {
      {"readable file", recordings.file(QStringLiteral("a.wav")), true},
      {"file gone", recordings.missing(QStringLiteral("b.wav")), false},
      {"a folder in its place", recordings.folderInstead(QStringLiteral("c.wav")), false},
      {"no recording", QString(), false},
  };
  const Instant at = shell.clock.now();
  for (const Case& c : cases) {
    // Both kinds of record run through each of the four cases, eight views in all. The braced list
    // lives as long as the loop, so the reference stays valid.
    for (const HistoryRecord& record : {meetingWith(at, c.audio), keptDictation(at, c.audio)}) {
      SCOPED_TRACE(std::string(c.name) + (record.isMeeting() ? " meeting" : " dictation"));
      HistoryDetailView view(theme, *shell.context, record);
      // Each kind is checked on a tab of its own: the transcript for a meeting, the polished text
      // for a dictation.
      view.selectTab(record.isMeeting() ? HistoryTab::transcript : HistoryTab::polished);
      OrvaneGhostButton* again = view.retranscribeButton();
      // The view is never shown, so isVisible() would be false for all its children. isVisibleTo()
      // asks whether the button would show along with the view. It must do so even when it is not
      // offered: it is disabled, not hidden.
      ASSERT_TRUE(again->isVisibleTo(&view));
      EXPECT_EQ(again->isEnabled(), c.offered);
      EXPECT_EQ(view.audioButton()->isEnabled(), c.offered);
      const QString why = record.isMeeting() ? QStringLiteral("Retry meeting transcription")
                                             : QStringLiteral("Retry transcript");
      // The tooltip names the action while it can be used and gives the reason once it cannot.
      EXPECT_EQ(again->toolTip(),
                c.offered ? why : QStringLiteral("Could not read the audio file."));
    }
  }
}

TEST_F(RetranscribeTest, ARecordingThatWentWhileTheRecordWasOpenIsNotSent) {
  const QString audio = recordings.file(QStringLiteral("m1.wav"));
  HistoryDetailView view(theme, *shell.context, meetingWith(shell.clock.now(), audio));
  view.selectTab(HistoryTab::transcript);
  ASSERT_TRUE(view.retranscribeButton()->isEnabled());
  // The file goes after the view was built with an enabled button, so only a check made at the
  // press can notice it.
  ASSERT_TRUE(QFile::remove(audio));

  view.retranscribeButton()->activate();
  // Lets work queued by the press run first; otherwise an empty log could just mean that the call
  // was still pending.
  QCoreApplication::processEvents();

  EXPECT_TRUE(shell.coordinator.log.calls.isEmpty())
      << shell.coordinator.log.calls.join(u' ').toStdString();
  // The failed press also updates the button, which was enabled a moment ago.
  EXPECT_FALSE(view.retranscribeButton()->isEnabled());
}

TEST_F(RetranscribeTest, AReadableRecordingIsTranscribedAgain) {
  HistoryDetailView view(theme, *shell.context,
                         meetingWith(shell.clock.now(), recordings.file(QStringLiteral("m1.wav"))));
  view.selectTab(HistoryTab::transcript);
  view.retranscribeButton()->activate();
  // The call may reach the coordinator after activate() has returned, so the test waits for the
  // log to fill instead of reading it at once.
  test::runTask(test::waitUntil([&] { return !shell.coordinator.log.calls.isEmpty(); }));
  // The whole log is compared, so any other call recorded by then fails the test too.
  EXPECT_EQ(shell.coordinator.log.calls, QStringList{"retryMeetingTranscription(m1)"});
}

// Every tab of the meeting keeps its content; the failure stands above it, in the person's
// language, with the reassurance that nothing was lost.
TEST(RetranscribeFailureTest, TheTranscriptAndNotesStayWithTheFailureAboveThem) {
  struct Case {
    LumethUILanguage language;
    QString title;
    QString text;
    QString summary;
  };
  const Case cases[] = {
      {LumethUILanguage::en, QStringLiteral("Retranscription failed"),
       QStringLiteral("The service is temporarily unavailable. Please try again later.\n"
                      "The earlier transcript and notes are kept."),
       QStringLiteral("Beta ships Friday after QA sign-off.")},
      {LumethUILanguage::zhHans, QStringLiteral("重新转写失败"),
       QStringLiteral("服务暂时不可用，请稍后重试。\n之前的转写和纪要已保留。"),
       QStringLiteral("Beta ships Friday after QA sign-off.")},
  };
  Recordings recordings;
  const Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    // The language is fixed when the context is built, hence one context for each case.
    FakeAppContext shell(c.language);
    const HistoryRecord record =
        keptAfterFailure(shell.clock.now(), recordings.file(QStringLiteral("m1.wav")),
                         QStringLiteral("errorInternal"));
    // Published before the page exists, so the page finds the record already selected and has a
    // detail view from the start.
    shell.coordinator.publish([&](OrvaneCoordinatorState& state) {
      state.history = SharedList<HistoryRecord>::of({record});
      state.selectedHistoryId = record.id;
    });
    HistoryPage page(theme, *shell.context);
    HistoryDetailView* view = page.detail();
    ASSERT_NE(view, nullptr);

    for (const HistoryTab tab : {HistoryTab::summary, HistoryTab::transcript, HistoryTab::todos}) {
      view->selectTab(tab);
      // Looked up again after each switch, so the check holds whether the view keeps one card or
      // builds a new one for each tab.
      const auto* note = view->findChild<StatusCard*>(QStringLiteral("history-retry-failure"));
      ASSERT_NE(note, nullptr);
      EXPECT_EQ(note->titleView()->text(), c.title);
      EXPECT_EQ(note->textView()->text(), c.text);
      // A spinner would suggest that a transcription is still running.
      EXPECT_FALSE(note->hasSpinner());
    }
    view->selectTab(HistoryTab::transcript);
    // One row for each stored segment: the failed run dropped none of the earlier transcript.
    EXPECT_EQ(view->findChildren<SpeakerSegmentRow*>().size(), record.segments.size());
    EXPECT_TRUE(view->exportButton()->isEnabled());
    EXPECT_TRUE(view->retranscribeButton()->isEnabled());
    view->selectTab(HistoryTab::summary);
    ASSERT_NE(view->minutesTab(), nullptr);
    EXPECT_EQ(view->minutesTab()->statusCard(), nullptr);  // the notes themselves, no status
  }
}

TEST(RetranscribeFailureTest, AMeetingTranscribedAgainShowsNoFailure) {
  Recordings recordings;
  FakeAppContext shell;
  const Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  HistoryDetailView view(theme, *shell.context,
                         meetingWith(shell.clock.now(), recordings.file(QStringLiteral("m1.wav"))));
  // The same meeting without an error key. The search covers the whole tree of the view, so the
  // card must not exist at all, not even hidden.
  EXPECT_EQ(view.findChild<StatusCard*>(QStringLiteral("history-retry-failure")), nullptr);
}

// The record opened in the main window, on `tab`.
QStringList shootRecord(const char* caseName, const std::function<HistoryRecord(Instant)>& make,
                        HistoryTab tab) {
  test::ScreenshotRunner runner;
  // A list, because adding an element never moves the earlier ones. Windows keep referring to
  // their context, which a growing vector would relocate. The contexts live until all shots are
  // taken.
  std::list<FakeAppContext> shells;
  return runner.captureAll(
      QStringLiteral("history"), QString::fromLatin1(caseName), QSize(1280, 880),
      [&](const test::ShotContext& shot) -> std::unique_ptr<QWidget> {
        FakeAppContext& shell = shells.emplace_back(shot.language);
        // The clock is set before any record is made, since record times derive from it. This
        // keeps the dates in the shots the same from run to run.
        shell.clock.setNow(test::fixtures::referenceTime());
        const bool chinese = shot.language != LumethUILanguage::en;
        QList<HistoryRecord> records = test::history::realisticHistory(chinese, shell.clock.now());
        // Placed first, which is what the selection by records.first() below relies on.
        records.prepend(make(shell.clock.now()));
        shell.coordinator.publish([&](OrvaneCoordinatorState& state) {
          state.history = SharedList<HistoryRecord>::of(records);
          state.selectedHistoryId = records.first().id;
        });
        return test::mainWindowAt(shot.theme, *shell.context, shell.coordinator,
                                  NavSection::history);
      },
      test::ShotLanguages::both,
      [tab](QWidget& window) {
        if (auto* detail = window.findChild<HistoryDetailView*>())
          detail->selectTab(tab);
      });
}

TEST(RetranscribeScreenshots, AFailedRetryKeepsTheNotes) {
  Recordings recordings;
  const QString audio = recordings.file(QStringLiteral("m1.wav"));
  // Called again for each shot with the time of that shot's clock. The path is captured by value,
  // while the file behind it lasts as long as `recordings`.
  const auto make = [audio](Instant at) {
    return keptAfterFailure(at, audio, QStringLiteral("errorNetwork"));
  };
  EXPECT_TRUE(
      test::fourShotsWritten(shootRecord("retry-failed-summary", make, HistoryTab::summary)));
  EXPECT_TRUE(
      test::fourShotsWritten(shootRecord("retry-failed-transcript", make, HistoryTab::transcript)));
}

TEST(RetranscribeScreenshots, WithoutItsRecording) {
  Recordings recordings;
  // Only a path is made and no file is written, so the meeting keeps its transcript while its
  // recording cannot be read.
  const QString gone = recordings.missing(QStringLiteral("m1.wav"));
  EXPECT_TRUE(test::fourShotsWritten(shootRecord(
      "recording-gone", [gone](Instant at) { return meetingWith(at, gone); },
      HistoryTab::transcript)));
}

}  // namespace
}  // namespace orvane
