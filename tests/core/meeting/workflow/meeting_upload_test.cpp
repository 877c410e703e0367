// The file a meeting is uploaded as: FLAC recordings as they are, others transcoded into the
// meeting-upload folder, and the recording itself when transcoding fails.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "core/src/meeting/meeting_upload_preparation.h"
#include "core/src/ports/native_transcode_exception.h"
#include "tests/core/meeting/workflow/meeting_fixtures.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_native_audio_transcoder.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::runTask;

// Which file a case places in the recordings folder before the upload is prepared.
enum class Source { wav, brokenWav, flac, foreign };
// Absent passes a null transcoder; ioFailure passes a fake that fails on each call.
enum class Native { absent, ioFailure };

TEST(MeetingUploadTest, RecordingsBecomeTheirUploadFile) {
  struct Case {
    const char* name;
    Source source;
    std::optional<AudioFileFormat> format;
    Native native;
    QString contentType;
    QString uploadName;
    bool transcoded;
    bool degraded;
  };
  // With no native transcoder, a readable WAV goes through the own encoder. A native transcoder
  // that is present but fails is not followed by that encoder: the same WAV is then uploaded as it
  // is and counts as degraded.
  const Case cases[] = {
      {"flac as it is", Source::flac, AudioFileFormat::flacMono16k, Native::absent, "audio/flac",
       "meeting-audio.flac", false, false},
      {"wav by the own encoder", Source::wav, AudioFileFormat::wavPcm16Mono16k, Native::absent,
       "audio/flac", "meeting-audio.flac", true, false},
      {"unreadable wav", Source::brokenWav, AudioFileFormat::wavPcm16Mono16k, Native::absent,
       "audio/wav", "meeting-audio.wav", false, true},
      {"native failure", Source::wav, AudioFileFormat::wavPcm16Mono16k, Native::ioFailure,
       "audio/wav", "meeting-audio.wav", false, true},
      // Without a known format the own encoder may not step in.
      {"foreign file", Source::foreign, std::nullopt, Native::absent, "audio/mp4",
       "meeting-audio.m4a", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh folders for each case, since several cases use the same recording name.
    test::FakeAppPaths paths;
    runTask(paths.ensureDirectories());
    QString recording;
    switch (c.source) {
      case Source::wav:
        recording = paths.recordingsDir() + QStringLiteral("/multiSpeaker-1718000000000.wav");
        test::writeMeetingWav(recording, 1.0);
        break;
      case Source::brokenWav:
        recording = paths.recordingsDir() + QStringLiteral("/multiSpeaker-1718000000000.wav");
        // Five bytes are too few for a WAV header, so the encoder fails although the name and the
        // declared format say WAV.
        test::writeBytes(recording, "RIFF?");
        break;
      case Source::flac:
        recording = paths.recordingsDir() + QStringLiteral("/multiSpeaker-1718000000000.flac");
        test::writeBytes(recording, "fLaC-recorded");
        break;
      case Source::foreign:
        recording = paths.recordingsDir() + QStringLiteral("/imported.m4a");
        test::writeBytes(recording, "not audio we know");
        break;
    }
    test::FakeNativeAudioTranscoder native;
    // Set up for all cases, but it matters only where the fake is handed over below.
    native.answers.failAlways(
        NativeTranscodeException(NativeTranscodeFailure::ioFailed, QStringLiteral("disk full")));
    QStringList degrades;
    const MeetingUploadDegrade onDegrade =
        [&degrades](const QString& reason, const std::exception&) { degrades << reason; };
    // Has to exist before the preparation runs, or the fallback line would not be captured.
    test::CapturedLog log;

    const MeetingAudioDeclaration upload = runTask(
        prepareMeetingUpload(c.format, recording, c.native == Native::ioFailure ? &native : nullptr,
                             onDegrade, paths, QStringLiteral("REC-1")));

    EXPECT_EQ(upload.contentType, c.contentType);
    EXPECT_EQ(upload.uploadFileName, c.uploadName);
    EXPECT_EQ(upload.transcoded, c.transcoded);
    if (c.transcoded) {
      // The transcoded file goes to the upload folder, not next to the recording. Without a
      // transcode, the upload path is the recording itself.
      EXPECT_EQ(QFileInfo(upload.path).absolutePath(), paths.meetingUploadTempDir());
      EXPECT_TRUE(QFileInfo(upload.path).size() > 0);
    } else {
      EXPECT_EQ(upload.path, recording);
    }
    // A fallback is reported exactly once; a FLAC recording or a successful transcode reports
    // nothing.
    EXPECT_EQ(degrades, c.degraded ? QStringList{"audio_transcode_failed"} : QStringList{});
    // Only the last log record is compared, and the check for an empty log keeps back() valid. The
    // request id in the message is the one passed to the preparation.
    const bool loggedFallback =
        !log.records.empty() && log.records.back().message.startsWith(
                                    "Lumeth MeetingUploadTranscodeFallback request=REC-1, error=");
    EXPECT_EQ(loggedFallback, c.degraded);
  }
}

}  // namespace
}  // namespace orvane
