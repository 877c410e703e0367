/*
 * Drives the transcoder that turns a recording into 16 kHz mono FLAC. It works as a ladder: a
 * native transcoder is asked first when one is given, and the built-in rung follows when there is
 * none or when its failure permits. The tests run against temporary folders and a fake native
 * transcoder whose answers are queued beforehand, then check the result, the files on disk, the
 * log, and the kind and text of failures. The last tests cover the type and file name declared for
 * a meeting upload.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

#include "core/src/audio/audio_pcm_converter.h"
#include "core/src/audio/audio_transcode_exception.h"
#include "core/src/audio/audio_transcoder.h"
#include "core/src/audio/flac_encoder.h"
#include "core/src/audio/flac_stream_info.h"
#include "core/src/audio/meeting_audio_declaration.h"
#include "core/src/ports/native_transcode_exception.h"
#include "core/src/util/invalid_argument_exception.h"
#include "core/src/util/private_directories.h"
#include "core/src/util/state_exception.h"
#include "tests/core/audio/audio_fixtures.h"
#include "tests/core/audio/flac_reference_decoder.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_native_audio_transcoder.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using Kind = AudioTranscodeErrorKind;
using test::runTask;

// Sources and outputs live in separate temporary folders, because the transcoder refuses to write
// into the folder it reads from. Each test gets its own fixture, so queued native answers and
// output files do not carry over.
class AudioTranscoderTest : public testing::Test {
 protected:
  QString source(const QString& name, const QByteArray& bytes) {
    const QString path = sources_.filePath(name);
    test::writeFile(path, bytes);
    return path;
  }
  QString target() const { return paths_.collectionTempDir(); }

  // Runs the task and answers its AudioTranscodeException (failing the test when none comes).
  template <typename T>
  AudioTranscodeException failureOf(QCoro::Task<T> task) {
    // An exception of another type is not caught here; it escapes and fails the test with its own
    // text.
    try {
      runTask(std::move(task));
    } catch (const AudioTranscodeException& e) {
      return e;
    }
    ADD_FAILURE() << "no AudioTranscodeException";
    // ADD_FAILURE records the failure but does not leave the function, so a value must still be
    // returned.
    return AudioTranscodeException(Kind::conversionFailed, {});
  }

  QTemporaryDir sources_;
  test::FakeAppPaths paths_;
  test::FakeNativeAudioTranscoder native_;
};

TEST_F(AudioTranscoderTest, OwnEncoderMakesVerifiedFlacFromAnyWav) {
  const auto speech = test::speechSamples();
  const QByteArray canonical = test::wavBytes(1, 1, 16000, 16, test::pcmBytes(speech));
  std::vector<int16_t> stereo;
  for (size_t i = 0; i < 44100; ++i) {
    stereo.push_back(speech[i % speech.size()]);
    // The right channel is inverted, halved and seven samples ahead, so the mono mix differs from
    // both channels. Negation happens in int, so even -32768 becomes 16384 and fits after the
    // halving.
    stereo.push_back(static_cast<int16_t>(-speech[(i + 7) % speech.size()] / 2));
  }
  const QByteArray other = test::wavBytes(1, 2, 44100, 16, test::pcmBytes(stereo));
  for (const auto& [name, bytes] :
       {std::pair{QStringLiteral("singleSpeaker-1718000000000.wav"), canonical},
        std::pair{QStringLiteral("stereo.44k.wav"), other}}) {
    SCOPED_TRACE(name.toStdString());
    const QString path = source(name, bytes);
    // With no native transcoder given, the built-in rung has to do the work.
    const TranscodedAudio result =
        runTask(AudioTranscoder::transcodeForCollection(path, paths_, nullptr));
    const ConvertedPcm expected = AudioPcmConverter::convertWavTo16kMonoPcmWithFormat(bytes);
    // Only the last suffix is replaced: stereo.44k.wav becomes stereo.44k.flac, not stereo.flac.
    EXPECT_EQ(result.path, QDir(target()).filePath(QFileInfo(name).completeBaseName() + ".flac"));
    // The reported rate is that of the source, before conversion to 16 kHz.
    EXPECT_EQ(result.sourceSampleRate, expected.source.sampleRate);
    // Adding 8000, half the divisor, rounds to the nearest millisecond: 8 samples give (8000 +
    // 8000) / 16000 = 1, and 7 give 0.
    EXPECT_EQ(result.durationMs, (expected.pcm.size() / 2 * 1000 + 8000) / 16000);
    // Streamed from disk, the file is exactly what the whole-buffer encoder makes.
    const QByteArray flac = test::readFile(result.path);
    EXPECT_EQ(flac, FlacEncoder::encodePcm16Mono(expected.pcm));
    EXPECT_TRUE(test::decodeWithLibFlac(flac).ok);
  }
  // Recordings are private, so other accounts must not be able to list or enter the folder.
  EXPECT_EQ(QFile(target()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                             QFileDevice::ExeGroup | QFileDevice::ExeOther),
            0);
  EXPECT_EQ(QDir(target()).entryList(QDir::Files).size(), 2);  // no temporary files left
}

TEST_F(AudioTranscoderTest, NativeRungAnswersFirst) {
  native_.answers.enqueue({QStringLiteral("/x/native.flac"), 1234, 99, 48000});
  // The content is no audio at all, so the built-in rung would fail on it. Success shows that the
  // native answer was taken as it stands.
  const QString path = source("meeting.wav", "not even read");
  EXPECT_EQ(runTask(AudioTranscoder::transcodeForMeetingUpload(path, paths_, false, &native_)),
            (TranscodedAudio{QStringLiteral("/x/native.flac"), 1234, 48000}));
  ASSERT_EQ(native_.requests.size(), 1);
  // The native side is handed the meeting-upload folder, not the one used for collection.
  EXPECT_EQ(native_.requests[0], std::pair(path, paths_.meetingUploadTempDir()));
}

// Walks through the ways the native rung can fail, each with a source the built-in rung could
// read. An I/O failure ends the transcode; an unsupported format or an untyped error passes on to
// the built-in rung, unless the last argument of transcodeViaLadder is false.
TEST_F(AudioTranscoderTest, NativeFailuresDecideWhetherTheOwnRungRuns) {
  const QString wav = source("rec.wav", test::wavBytes(1, 1, 16000, 16, test::pcmBytes({1, 2, 3})));
  const QString ownFlac = AudioTranscoder::outputPathFor(wav, target());

  // io_failed: the transcode fails; the own rung is not tried.
  native_.answers.failNext(NativeTranscodeException(NativeTranscodeFailure::ioFailed, "disk full"));
  auto e = failureOf(AudioTranscoder::transcodeViaLadder(wav, target(), &native_));
  EXPECT_EQ(e.kind(), Kind::conversionFailed);
  EXPECT_EQ(e.message(), QStringLiteral("native transcode failed: NativeTranscodeException("
                                        "NativeTranscodeFailure.ioFailed): disk full"));
  // This must be checked before the cases below, since they do create the file at this path.
  EXPECT_FALSE(QFile::exists(ownFlac));

  // not_supported: the own rung takes over when allowed ...
  {
    // An unsupported format is an expected outcome and is logged at info level, so the capture has
    // to start at that level.
    test::CapturedLog log(LogLevel::info);
    native_.answers.failNext(
        NativeTranscodeException(NativeTranscodeFailure::notSupported, "unknown container"));
    EXPECT_EQ(runTask(AudioTranscoder::transcodeViaLadder(wav, target(), &native_)).path, ownFlac);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, LogLevel::info);
    EXPECT_TRUE(log.records[0].message.contains(wav));
  }
  // ... and fails the transcode when not.
  native_.answers.failNext(
      NativeTranscodeException(NativeTranscodeFailure::notSupported, "unknown container"));
  // With the fallback switched off, the message has to carry both the source path and the native
  // reason.
  e = failureOf(AudioTranscoder::transcodeViaLadder(wav, target(), &native_, false));
  EXPECT_EQ(e.kind(), Kind::unsupportedTargetFormat);
  EXPECT_TRUE(e.message().contains(wav));
  EXPECT_TRUE(e.message().contains(QStringLiteral("unknown container")));

  // An untyped failure is logged; the own rung takes over when allowed.
  {
    test::CapturedLog log;
    native_.answers.failNext(std::runtime_error("channel gone"));
    EXPECT_EQ(runTask(AudioTranscoder::transcodeViaLadder(wav, target(), &native_)).path, ownFlac);
    ASSERT_EQ(log.records.size(), 1u);
    // The text of the unknown exception survives in the log record, as the transcode itself
    // succeeds and reports nothing.
    EXPECT_EQ(log.records[0].error, QStringLiteral("channel gone"));
  }
  native_.answers.failNext(std::runtime_error("channel gone"));
  // Without the fallback, an untyped error ends in the same kind as an unsupported format, unlike
  // the I/O failure above.
  e = failureOf(AudioTranscoder::transcodeViaLadder(wav, target(), &native_, false));
  EXPECT_EQ(e.kind(), Kind::unsupportedTargetFormat);

  // No native transcoder and no fallback leaves nothing to try, so the message names the host
  // rather than a native error.
  e = failureOf(AudioTranscoder::transcodeViaLadder(wav, target(), nullptr, false));
  EXPECT_EQ(e.kind(), Kind::unsupportedTargetFormat);
  EXPECT_EQ(e.message(), QStringLiteral("no transcoder can read ") + wav + " on this host");
}

// A FLAC source is never decoded by this rung: it is either already 16 kHz mono and copied byte
// for byte, or refused.
TEST_F(AudioTranscoderTest, FlacSourcesAreCheckedAndCopied) {
  const QByteArray flac16k = FlacEncoder::encodePcm16Mono(test::pcmBytes(test::speechSamples()));
  const QString good = source("good.flac", flac16k);
  const TranscodedAudio copied = AudioTranscoder::transcodeSync(good, target());
  EXPECT_EQ(test::readFile(copied.path), flac16k);
  EXPECT_EQ(copied.sourceSampleRate, 16000);
  // The duration comes from the sample total in the stream header.
  EXPECT_EQ(copied.durationMs, parseFlacStreamInfo(flac16k).durationMs());

  QByteArray at44k = flac16k;  // sample rate field: 44100 = 0x0AC44
  // The 20-bit rate starts at byte 18: 4 marker bytes, 4 block header bytes, then 10 bytes of
  // block and frame sizes. 0x0AC44 thus fills bytes 18 and 19 and the upper half of byte 20.
  at44k[18] = '\x0A';
  at44k[19] = '\xC4';
  // The lower half of byte 20 belongs to the channel count and sample size and must be kept.
  at44k[20] = static_cast<char>((at44k[20] & 0x0F) | 0x40);
  // Encoding nothing writes a sample total of 0, which FLAC defines as unknown.
  QByteArray noLength = FlacEncoder::encodePcm16Mono({});
  struct Case {
    QString name;
    QByteArray bytes;
    Kind kind;
    QString message;
  };
  // A header that cannot be parsed counts as an unreadable source and its message starts with the
  // path. A valid header with unusable contents counts as a failed conversion.
  const std::vector<Case> cases = {
      {"44k.flac", at44k, Kind::conversionFailed,
       "FLAC source is 44100 Hz / 1 ch, cannot resample without a decoder"},
      {"empty.flac", noLength, Kind::conversionFailed, "FLAC source declares an unknown length"},
      {"cut.flac", flac16k.left(20), Kind::cannotReadSource,
       sources_.filePath("cut.flac") + ": FLAC stream too short for STREAMINFO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    try {
      AudioTranscoder::transcodeSync(source(c.name, c.bytes), target());
      ADD_FAILURE();
    } catch (const AudioTranscodeException& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

TEST_F(AudioTranscoderTest, OwnRungFailures) {
  // The folder is normally made by the transcoder; here it must exist beforehand to hold a source
  // file of its own.
  createPrivateDirectories(target());
  const QString inTarget = QDir(target()).filePath("again.flac");
  test::writeFile(inTarget, FlacEncoder::encodePcm16Mono(test::pcmBytes({1, 2})));
  struct Case {
    QString path;
    Kind kind;
    QString message;
  };
  // Building this table also writes the source files, apart from missing.wav. One data byte is
  // half a 16-bit sample, so it gives no frames, just like an empty data chunk. The last case
  // reads from the target folder itself.
  const std::vector<Case> cases = {
      {source("five.wav", "RIFF\x01"), Kind::cannotReadSource,
       "unable to read source file: WAV too short"},
      {source("empty.wav", test::wavBytes(1, 1, 16000, 16, {})), Kind::emptyOutput,
       "no frames produced"},
      {source("one-byte.wav", test::wavBytes(1, 1, 16000, 16, "x")), Kind::emptyOutput,
       "no frames produced"},
      {source("u16.wav", test::wavBytes(1, 1, 16000, 12, "abcd")), Kind::conversionFailed,
       "unsupported bit depth 12"},
      {sources_.filePath("missing.wav"), Kind::cannotReadSource,
       sources_.filePath("missing.wav") + ": No such file or directory"},
      {inTarget, Kind::conversionFailed,
       "target directory must differ from the source directory: " + target()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    // The work runs on another thread, so this also shows that kind and message survive the way
    // back to the waiting caller.
    auto e = failureOf(AudioTranscoder::transcodeOffMainThread(c.path, target()));
    EXPECT_EQ(e.kind(), c.kind);
    EXPECT_EQ(e.message(), c.message);
  }
  // Nothing but the file planted above may remain: a failed transcode leaves neither output nor
  // temporary file behind.
  EXPECT_EQ(QDir(target()).entryList(QDir::Files), QStringList{"again.flac"});
  // Other failures of the worker pass through as they are.
  EXPECT_THROW(runTask(AudioTranscoder::transcodeOffMainThread(
                   source("rate0.wav", test::wavBytes(1, 2, 0, 16, "abcd")), target())),
               InvalidArgumentException);
}

TEST_F(AudioTranscoderTest, ReplacesAnEarlierOutput) {
  const QString wav = source("rec.wav", test::wavBytes(1, 1, 16000, 16, test::pcmBytes({5, 6})));
  createPrivateDirectories(target());
  // The old content is not FLAC, so getting the samples 5 and 6 back proves that it was replaced
  // as a whole.
  test::writeFile(AudioTranscoder::outputPathFor(wav, target()), "stale");
  const TranscodedAudio result = AudioTranscoder::transcodeSync(wav, target());
  EXPECT_EQ(test::decodeWithLibFlac(test::readFile(result.path)).samples,
            (std::vector<int16_t>{5, 6}));
}

TEST_F(AudioTranscoderTest, TheTwoTemporaryFoldersMustDiffer) {
  class SameFolders : public AppPaths {
   public:
    QString appDataDir() const override { return "/data"; }
    QString recordingsDir() const override { return "/data/recordings"; }
    // This path and the one below differ as text, but both reduce to /data/temp. The comparison
    // has to be made on cleaned paths to notice the clash.
    QString collectionTempDir() const override { return "/data/tmp/../temp"; }
    QString meetingUploadTempDir() const override { return "/data/temp/"; }
    QCoro::Task<void> ensureDirectories() override { co_return; }
  } same;
  try {
    runTask(AudioTranscoder::transcodeForCollection("/data/x.wav", same, &native_));
    ADD_FAILURE();
  } catch (const StateException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("collection and meeting-upload transcode directories "
                                          "must differ: /data/temp"));
  }
  // The folders are compared before the ladder starts, so the native side must not have been
  // asked.
  EXPECT_TRUE(native_.requests.isEmpty());
}

TEST(AudioTranscodeExceptionTest, TextNamesTheKind) {
  EXPECT_EQ(AudioTranscodeException(Kind::emptyOutput, "no frames produced").toString(),
            QStringLiteral("AudioTranscodeException(AudioTranscodeErrorKind.emptyOutput): no "
                           "frames produced"));
}

TEST(MeetingAudioDeclarationTest, DeclaresTypeAndUploadName) {
  EXPECT_EQ(MeetingAudioDeclaration::flac("/t/a.flac"),
            (MeetingAudioDeclaration{"/t/a.flac", "audio/flac", "meeting-audio.flac", true}));
  struct Case {
    QString path, type, name;
  };
  // The suffix is matched without regard to case, and an unlisted or absent one is declared as
  // audio/mp4. The upload name has a fixed stem, so the local file name is not passed on.
  const std::vector<Case> cases = {
      {"/r/meeting.M4A", "audio/mp4", "meeting-audio.m4a"},
      {"/r/meeting.ogg", "audio/mp4", "meeting-audio.m4a"},
      {"/r/x.wave", "audio/wav", "meeting-audio.wav"},
      {"/r/x.wav", "audio/wav", "meeting-audio.wav"},
      {"/r/x.caf", "audio/x-caf", "meeting-audio.caf"},
      {"/r/noext", "audio/mp4", "meeting-audio.m4a"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MeetingAudioDeclaration::original(c.path),
              (MeetingAudioDeclaration{c.path, c.type, c.name, false}));
  EXPECT_EQ(MeetingAudioDeclaration::contentTypeForExtension("mp4"), "audio/mp4");
  // The plain lookup reports an unknown suffix as absent; the audio/mp4 default seen for
  // meeting.ogg is added by original().
  EXPECT_EQ(MeetingAudioDeclaration::contentTypeForExtension("ogg"), std::nullopt);
  // A content type without a known suffix still needs some file name, hence bin.
  EXPECT_EQ(MeetingAudioDeclaration::filenameExtensionForContentType("audio/ogg"), "bin");
  EXPECT_EQ(MeetingAudioDeclaration::fallbackLogLine("boom", "req-1"),
            "Lumeth MeetingUploadTranscodeFallback request=req-1, error=boom");
}

}  // namespace
}  // namespace orvane
