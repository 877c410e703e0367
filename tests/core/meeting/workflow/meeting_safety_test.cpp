// What a meeting's transcription may read and where its transcript may go: a retry only sends a
// recording of the recordings folder, the transcript reaches the clipboard only while no
// dictation is delivering, and a transcoded copy never outlives its run.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/src/meeting/meeting_transcription_delivery_mode.h"
#include "tests/core/meeting/workflow/workflow_fixture.h"
#include "tests/support/fake_native_audio_transcoder.h"
#include "tests/support/wait_until.h"

namespace orvane {
namespace {

using test::runTask;

const QByteArray kJobResult = R"({"job_id": "j1", "transcript": "Job words here.",
    "segments": [{"speaker_id": "0", "start_ms": 0, "end_ms": 1500, "text": "Job words here."}]})";

// With streaming off, a test that lets the transcription finish needs to script only an upload and
// a job.
MeetingEnqueueFacts plainFacts() {
  MeetingEnqueueFacts facts;
  facts.streamingTranscriptionEnabled = false;
  facts.autoSummaryEnabled = false;
  facts.speakerLabelsEnabled = false;
  return facts;
}

class MeetingSafetyTest : public test::WorkflowFixture {
 protected:
  // Stores a multi-speaker record that has already failed, the state a retry starts from. The path
  // goes in unchecked, so a test can plant one that the workflow must refuse. The inserted record
  // is returned because the retry needs its id.
  HistoryRecord storeFailedMeeting(const QString& audioPath) {
    HistoryRecord record;
    record.createdAt = clock.now();
    record.mode = RecordingMode::multiSpeaker;
    record.audioFilePath = audioPath;
    record.audioDurationSeconds = 6;
    record.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
    record.meetingTranscriptionError = QStringLiteral("boom");
    return runTask(history.insert(record));
  }

  // Built after the members of the base fixture and destroyed before them, so the transcriber and
  // minutes it was given outlive it.
  std::unique_ptr<DefaultMeetingWorkflow> workflow = makeWorkflow(&transcriber, minutes);
};

TEST_F(MeetingSafetyTest, ARetryOnlySendsARecordingOfTheRecordingsFolder) {
  // A copy of a real recording, so a refusal can't be blamed on bad audio, only on where the file
  // lies.
  const QString outside = QDir(paths.appDataDir()).filePath(QStringLiteral("outside.wav"));
  ASSERT_TRUE(QFile::copy(recordWav(), outside));
  const QString link = QDir(paths.recordingsDir()).filePath(QStringLiteral("link.wav"));
  // The link's own name lies inside the recordings folder. Comparing path text alone would accept
  // it; the check has to follow the link to its target.
  ASSERT_TRUE(QFile::link(outside, link));
  struct Case {
    const char* name;
    QString path;
  };
  const Case cases[] = {
      {"outside the folder", outside},
      {"a link out of the folder", link},
      {"a way out through ..", paths.recordingsDir() + QStringLiteral("/../outside.wav")},
      {"missing", QDir(paths.recordingsDir()).filePath(QStringLiteral("gone.wav"))},
  };
  // Scripted before the refused cases, which must leave both answers unused. The accepted
  // recording at the end of the test then consumes them.
  scriptUpload();
  scriptJob(kJobResult);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HistoryRecord stored = storeFailedMeeting(c.path);
    // The retry call returns true even for a path that will be refused. The refusal shows up
    // later, as the error on the record, so the workflow has to be drained before looking.
    EXPECT_TRUE(runTask(workflow->retryTranscription(stored.id, {}, false, false)));
    runTask(workflow->drained());
    const HistoryRecord record = *history.record(stored.id);
    EXPECT_EQ(record.meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
    // The record was failed before the retry as well, so the status alone proves little. The error
    // changing from "boom" to the refusal message shows that the retry ran and was turned down.
    EXPECT_EQ(record.meetingTranscriptionError,
              QString::fromLatin1(DefaultMeetingWorkflow::kRecordingRefusedMessage));
  }
  // Has to come before the retry below, which does send requests.
  EXPECT_TRUE(service.requests().isEmpty());

  // A recording of the folder, even named through a detour, is sent by its real path.
  const HistoryRecord inside = storeFailedMeeting(paths.recordingsDir() + QStringLiteral("/./") +
                                                  QFileInfo(recordWav()).fileName());
  EXPECT_TRUE(runTask(workflow->retryTranscription(inside.id, {}, false, false)));
  runTask(workflow->drained());
  EXPECT_EQ(history.record(inside.id)->meetingTranscriptionStatus,
            MeetingTranscriptionStatus::completed);
}

TEST_F(MeetingSafetyTest, TheTranscriptIsCopiedOnlyWhileNoDictationDelivers) {
  struct Case {
    const char* name;
    RecorderState recorder;
    QStringList copied;
  };
  const Case cases[] = {
      {"idle", RecorderIdle{}, {QStringLiteral("Job words here.")}},
      {"dictating", RecorderRecording{RecordingMode::singleSpeaker}, {}},
      {"delivering a dictation", RecorderProcessing{RecordingMode::singleSpeaker}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scriptUpload();
    scriptJob(kJobResult);
    // The delivery fake is shared by the cases, so the text copied in the idle case would
    // otherwise count for the next one.
    delivery.copied.clear();
    // Each meeting is enqueued with an idle recorder. The case's state is set between enqueue and
    // drain, so what decides about the copy is the state at delivery, not the one at the start.
    host.recorder = RecorderIdle{};
    runTask(workflow->enqueue(
        Shared<MeetingRecording>::of(MeetingRecording{recordWav(), std::chrono::seconds(10),
                                                      AudioFileFormat::wavPcm16Mono16k}),
        plainFacts()));
    host.recorder = c.recorder;  // a dictation started while the meeting was transcribed
    runTask(workflow->drained());
    // The meeting completes in all three cases: a busy recorder holds back only the clipboard
    // copy, not the stored result.
    EXPECT_EQ(history.records().get().first().meetingTranscriptionStatus,
              MeetingTranscriptionStatus::completed);
    EXPECT_EQ(delivery.copied, c.copied);
  }
}

TEST_F(MeetingSafetyTest, ATranscodedCopyIsDeletedWhenTheWorkflowGoesDuringTheTranscode) {
  test::FakeNativeAudioTranscoder native;
  // Keeps the transcode unanswered, so the workflow can be destroyed while it waits.
  native.answers.hold();
  MeetingWorkflowParts parts{host, history, paths, clock, minutes, delivery};
  parts.service = &transcriber;
  parts.transcoder = &native;
  auto transcoding = std::make_unique<DefaultMeetingWorkflow>(std::move(parts));
  const QString recording = recordWav();
  runTask(transcoding->enqueue(
      Shared<MeetingRecording>::of(
          MeetingRecording{recording, std::chrono::seconds(10), AudioFileFormat::wavPcm16Mono16k}),
      plainFacts()));
  // Without this wait the workflow could go before the transcode was requested, and the test would
  // miss the moment it is about.
  runTask(test::waitUntil([&] { return native.requests.size() == 1; }));
  // The platform writes its copy into the upload folder, then the workflow goes.
  const QString copy =
      QDir(paths.meetingUploadTempDir())
          .filePath(QFileInfo(recording).completeBaseName() + QStringLiteral(".flac"));
  QFile file(copy);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("fLaC");
  file.close();
  // The order matters: the workflow goes first, then the held answer is released. The cleanup
  // therefore has to work without the workflow object.
  transcoding.reset();
  native.answers.release();
  // The copy disappears some time after the release, not within it, hence the wait before the
  // folder is checked.
  runTask(test::waitUntil([&] { return !QFile::exists(copy); }));
  EXPECT_TRUE(uploadFolderFiles().isEmpty());
  EXPECT_TRUE(service.requests().isEmpty());
}

}  // namespace
}  // namespace orvane
