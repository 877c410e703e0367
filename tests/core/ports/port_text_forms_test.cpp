/*
 * Pins the text forms of the port exceptions and of a system audio recording, and the mapping from
 * channel codes to failure kinds. Each exception is thrown from a table row and caught through its
 * common base class, so the text is read the way a general handler would read it. The mapping
 * table feeds one code to two exception classes, because they don't translate it alike.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/src/ports/audio_capture_exception.h"
#include "core/src/ports/native_transcode_exception.h"
#include "core/src/ports/orvane_platform_exception.h"
#include "core/src/ports/secure_store_exception.h"
#include "core/src/ports/speech_recognition_exception.h"
#include "core/src/ports/system_audio_exception.h"
#include "core/src/ports/system_audio_recording.h"
#include "core/src/util/cancellation_token.h"
#include "core/src/util/unsupported_operation_exception.h"

namespace orvane {
namespace {

TEST(PortExceptions, TextFormsNameTheClassTheKindAndTheMessage) {
  struct Case {
    // A callable rather than a stored exception, so rows can throw different types and still share
    // one handler.
    std::function<void()> raise;
    QString text;
  };
  // Optional parts vanish together with their punctuation. An empty message drops the colon, and
  // the platform code appears in brackets if one was given, so code 3 with no message ends in
  // "contractVersion [platformCode=3]". SecureStoreException differs: it writes unknown in place
  // of a missing code.
  const Case cases[] = {
      {[] { throw AudioCaptureException::alreadyActive(); },
       "AudioCaptureException(AudioCaptureFailure.alreadyActive): a capture session is already "
       "running"},
      {[] { throw AudioCaptureException::sessionFinished(); },
       "AudioCaptureException(AudioCaptureFailure.unknown): capture session already finished"},
      {[] { throw NativeTranscodeException(NativeTranscodeFailure::unavailable, "no filePath"); },
       "NativeTranscodeException(NativeTranscodeFailure.unavailable): no filePath"},
      {[] { throw SystemAudioException(SystemAudioFailure::captureFailed, "tap failed"); },
       "SystemAudioException(SystemAudioFailure.captureFailed): tap failed"},
      {[] {
         // The third argument, tokens.txt, does not appear in the expected text.
         throw SpeechRecognitionException(SpeechRecognitionFailure::modelMissing, "no model",
                                          QString("tokens.txt"));
       },
       "SpeechRecognitionException(SpeechRecognitionFailure.modelMissing): no model"},
      {[] {
         throw SecureStoreException("secure storage read failed for \"k\" (access_denied)", -25308);
       },
       "SecureStoreException(-25308): secure storage read failed for \"k\" (access_denied)"},
      {[] { throw SecureStoreException("secure storage write failed for \"k\" (error)"); },
       "SecureStoreException(unknown): secure storage write failed for \"k\" (error)"},
      {[] { throw OrvanePlatformException("io_failed", "transcodeToFlac", "disk full", 28); },
       "OrvanePlatformException(io_failed) in transcodeToFlac: disk full [platformCode=28]"},
      {[] { throw OrvanePlatformException("not_supported", "hotkeyApply"); },
       "OrvanePlatformException(not_supported) in hotkeyApply"},
      {[] { throw OrvanePlatformException("protocol_violation", "contractVersion", "", 3); },
       "OrvanePlatformException(protocol_violation) in contractVersion [platformCode=3]"},
      {[] { throw UnsupportedOperationException("System reminders unavailable"); },
       "UnsupportedOperationException: System reminders unavailable"},
      {[] { throw OperationCancelledException(); },
       "OperationCancelledException: operation cancelled"},
  };
  for (const auto& c : cases) {
    try {
      c.raise();
      // Without this line a row that throws nothing would pass unnoticed.
      ADD_FAILURE() << "nothing thrown for " << c.text.toStdString();
    } catch (const OrvaneException& e) {
      EXPECT_EQ(e.toString(), c.text);
      // The temporary byte array lives until the comparison is finished, so the pointer into it
      // stays valid.
      EXPECT_STREQ(e.what(), c.text.toUtf8().constData());
    }
  }
}

TEST(PortExceptions, ChannelCodesMapToFailureKinds) {
  // Each class has kinds the other lacks: invalid_argument is a kind of its own for transcoding
  // but unknown for system audio, and audio_capture_failed is the reverse. Codes match by exact
  // case, so IO_FAILED gets the fallback, which is unavailable for one class and unknown for the
  // other.
  const std::tuple<QString, NativeTranscodeFailure, SystemAudioFailure> cases[] = {
      {"not_supported", NativeTranscodeFailure::notSupported, SystemAudioFailure::unsupported},
      {"invalid_argument", NativeTranscodeFailure::invalidArgument, SystemAudioFailure::unknown},
      {"io_failed", NativeTranscodeFailure::ioFailed, SystemAudioFailure::ioFailed},
      {"audio_capture_failed", NativeTranscodeFailure::unavailable,
       SystemAudioFailure::captureFailed},
      {"IO_FAILED", NativeTranscodeFailure::unavailable, SystemAudioFailure::unknown},
      {"", NativeTranscodeFailure::unavailable, SystemAudioFailure::unknown},
  };
  for (const auto& [code, transcode, systemAudio] : cases) {
    EXPECT_EQ(NativeTranscodeException::failureForChannelCode(code), transcode)
        << code.toStdString();
    EXPECT_EQ(SystemAudioException::failureForChannelCode(code), systemAudio) << code.toStdString();
  }
}

TEST(SystemAudioRecording, TextFormListsTheFileAndItsFormat) {
  // The %2 in the path guards against filling the text with chained QString::arg calls, where a
  // later argument would replace a marker inside the path already inserted. The outer parentheses
  // keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ((SystemAudioRecording{"/tmp/a %2.wav", 96000, 48000, 2, true}.toString()),
            "SystemAudioRecording(/tmp/a %2.wav, 96000f, 48000Hz, 2ch, sawSignal: true)");
  EXPECT_EQ((SystemAudioRecording{"m.wav", 0, 16000, 1, false}.toString()),
            "SystemAudioRecording(m.wav, 0f, 16000Hz, 1ch, sawSignal: false)");
}

}  // namespace
}  // namespace orvane
