// A dictation kept after its recognition failed, transcribed again from the history: the record
// shows the transcription running, then the texts, or the new failure.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/src/history/history_record.h"
#include "core/src/ports/speech_recognition_exception.h"
#include "tests/core/orchestration/coordinator_fixture.h"

namespace orvane::test {
namespace {

// Serves both as the stored audio path and as the path the fake must report as transcribed, so the
// two are compared as one value.
const QString kPath = QStringLiteral("/recordings/singleSpeaker-1700000000000.wav");

// Meets each condition the retry asks for: id D1, single speaker, failed status and an audio path.
// The refusal rows each spoil one of these. Calls must return equal values, because a later test
// compares the stored record with a fresh one.
HistoryRecord keptDictation() {
  HistoryRecord record;
  record.id = QStringLiteral("D1");
  record.createdAt = FakeClock::kDefaultStart;
  record.mode = RecordingMode::singleSpeaker;
  record.audioFilePath = kPath;
  record.audioDurationSeconds = 2;
  record.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
  record.meetingTranscriptionError = QStringLiteral("errorCloudRecognitionFailed");
  return record;
}

class RetryDictationTest : public CoordinatorFixture {
 protected:
  // The record goes in after start() has run, so start-up works on whatever the fake history held
  // before and not on this dictation.
  void SetUp() override {
    build();
    runTask(coordinator->start());
    fakes.history->recordsValue = SharedList<HistoryRecord>::of({keptDictation()});
  }
  // Reads the fake history anew on each call, so an expectation sees the latest stored record. The
  // list must not be empty, since front() needs an element.
  HistoryRecord record() const { return fakes.history->recordsValue.get().front(); }
};

TEST_F(RetryDictationTest, TheTextsReplaceTheFailure) {
  SpeechTextEnvelope recognised;
  recognised.rawTranscript = QStringLiteral("hello world");
  recognised.optimizedText = QStringLiteral("Hello, world.");
  fakes.voiceInput->transcribed = recognised;
  // Holding the outcome keeps recognition pending, which lets the checks below see the record in
  // its running state.
  fakes.voiceInput->transcribeOutcome.hold();

  // The call returns true while recognition is still held, so its result means the retry was
  // accepted, not that texts arrived.
  EXPECT_TRUE(runTask(coordinator->records().retryDictationTranscription(QStringLiteral("D1"))));
  EXPECT_EQ(record().meetingTranscriptionStatus, MeetingTranscriptionStatus::transcribing);
  EXPECT_TRUE(record().meetingTranscriptionError.isEmpty());
  EXPECT_EQ(fakes.voiceInput->transcribedPaths, QStringList{kPath});

  // The finished record is expected right after the release, with no further task run in between.
  fakes.voiceInput->transcribeOutcome.release();
  EXPECT_EQ(record().meetingTranscriptionStatus, MeetingTranscriptionStatus::completed);
  EXPECT_EQ(record().rawTranscript, QStringLiteral("hello world"));
  EXPECT_EQ(record().optimizedText, QStringLiteral("Hello, world."));
  EXPECT_EQ(record().audioFilePath, kPath);
  EXPECT_EQ(record().upload.state, ContentUploadState::pending);
}

struct RetryFailureCase {
  const char* name;
  // Sets up the fake before the retry starts; a row may leave it empty and take the fake's default
  // outcome.
  std::function<void(FakeVoiceInputSession&)> arrange;
  // The key expected in the record, not the text of the exception.
  QString storedError;
};

// googletest finds this overload through the argument's namespace and prints the row's name in
// place of its raw bytes.
void PrintTo(const RetryFailureCase& row, std::ostream* out) {
  *out << row.name;
}

class RetryDictationFailureTest : public RetryDictationTest,
                                  public ::testing::WithParamInterface<RetryFailureCase> {};

// A failing recognition still returns true, as the retry did start. No row expects the key the
// record began with, so a record left untouched would fail here.
TEST_P(RetryDictationFailureTest, LeavesTheRecordFailedWithTheNewReason) {
  GetParam().arrange(*fakes.voiceInput);
  EXPECT_TRUE(runTask(coordinator->records().retryDictationTranscription(QStringLiteral("D1"))));
  EXPECT_EQ(record().meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
  EXPECT_EQ(record().meetingTranscriptionError, GetParam().storedError);
  EXPECT_TRUE(record().optimizedText.isEmpty());
}

// The no_speech row arranges nothing: a transcription that ends without an exception but brings no
// text is also stored as a failure.
INSTANTIATE_TEST_SUITE_P(
    Failures, RetryDictationFailureTest,
    ::testing::Values(
        RetryFailureCase{"no_model",
                         [](FakeVoiceInputSession& voice) {
                           voice.transcribeOutcome.failNext(SpeechRecognitionException(
                               SpeechRecognitionFailure::modelMissing, QStringLiteral("gone")));
                         },
                         QStringLiteral("errorLocalRecognitionUnavailable")},
        RetryFailureCase{"no_speech", [](FakeVoiceInputSession&) {},
                         QStringLiteral("uiNoSpeechDetected")},
        RetryFailureCase{"other",
                         [](FakeVoiceInputSession& voice) {
                           voice.transcribeOutcome.failNext(std::runtime_error("socket gone"));
                         },
                         // Our own sentence: the failure's text is for the log only.
                         QStringLiteral("failureUnexpected")}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  // Applied to a copy of the valid record before it is stored.
  std::function<void(HistoryRecord&)> change;
};

void PrintTo(const RefusedCase& row, std::ostream* out) {
  *out << row.name;
}

class RetryDictationRefusedTest : public RetryDictationTest,
                                  public ::testing::WithParamInterface<RefusedCase> {};

// Compares the whole record, so a refusal that touched any compared field, even the status for a
// moment too long, would show; the empty path list proves that recognition was not asked.
TEST_P(RetryDictationRefusedTest, ChangesNothing) {
  HistoryRecord changed = keptDictation();
  GetParam().change(changed);
  fakes.history->recordsValue = SharedList<HistoryRecord>::of({changed});
  EXPECT_FALSE(runTask(coordinator->records().retryDictationTranscription(QStringLiteral("D1"))));
  EXPECT_EQ(record(), changed);
  EXPECT_TRUE(fakes.voiceInput->transcribedPaths.isEmpty());
}

// Each row changes one field, so a refusal can be traced to that condition alone. In
// another_record the history holds only D2 while the test asks for D1, so the look-up finds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RetryDictationRefusedTest,
    ::testing::Values(
        RefusedCase{"a_meeting", [](HistoryRecord& r) { r.mode = RecordingMode::multiSpeaker; }},
        RefusedCase{"a_completed_dictation",
                    [](HistoryRecord& r) {
                      r.meetingTranscriptionStatus = MeetingTranscriptionStatus::completed;
                    }},
        RefusedCase{"already_running",
                    [](HistoryRecord& r) {
                      r.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
                    }},
        RefusedCase{"no_recording", [](HistoryRecord& r) { r.audioFilePath.clear(); }},
        RefusedCase{"another_record", [](HistoryRecord& r) { r.id = QStringLiteral("D2"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RetryDictationTest, IsRefusedWhileADictationRuns) {
  // Asserted, because without a running recording the refusal below would prove nothing. The
  // stored record itself is retryable here.
  ASSERT_TRUE(run(control().startSingleSpeakerRecording()));
  EXPECT_FALSE(runTask(coordinator->records().retryDictationTranscription(QStringLiteral("D1"))));
  EXPECT_EQ(record(), keptDictation());
}

}  // namespace
}  // namespace orvane::test
