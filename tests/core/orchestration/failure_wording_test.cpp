// Every failure that can reach a capsule, a toast, a banner, a dialog or a record view reads
// as a sentence of our own in English and in Chinese: what happened and what to do. Exception
// names, internal paths, service codes and request ids stay in the log.
#include "core/src/orchestration/failure_wording.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cerrno>
#include <functional>
#include <stdexcept>

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/history/stored_message.h"
#include "core/src/ports/audio_capture_exception.h"
#include "core/src/ports/audio_device_event.h"
#include "core/src/ports/secure_store_exception.h"
#include "core/src/ports/speech_recognition_exception.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/state_exception.h"
#include "core/src/voice/cloud_voice_exception.h"
#include "core/src/voice/voice_input_texts.h"
#include "tests/support/qt_printers.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {
namespace {

// Lies under the home folder so that the wording can shorten it: the expected sentences name
// ~/.local/share/Orvane/Recordings and not the absolute path.
const QString kRecordings = QDir::homePath() + QStringLiteral("/.local/share/Orvane/Recordings");

// One failure and the wording expected for it. The exception is thrown by a function instead of
// being stored, so each row can throw its own type and each reader of the row can catch it afresh.
// An empty folder means that the folder argument is not checked.
struct FailureCase {
  const char* name;
  std::function<void()> raise;
  // The sentence the person reads.
  const char* key;
  // The folder the sentence names, when it names one.
  QString folder = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const FailureCase& row, std::ostream* out) {
  *out << row.name;
}

// The failing path is a file inside kRecordings. The wording has to drop the file name and keep
// the folder: .../Recordings/singleSpeaker-1.wav is expected to give
// ~/.local/share/Orvane/Recordings.
FileIoException fileFailure(int error) {
  return FileIoException::fromErrno(QStringLiteral("write"),
                                    kRecordings + QStringLiteral("/singleSpeaker-1.wav"), error);
}

class FailureWordingTest : public ::testing::TestWithParam<FailureCase> {
 protected:
  // Raises the row's failure and words it as code outside a dictation would. The catch is by
  // reference to the base class, which keeps the thrown type, so failureWording() can still tell
  // the kinds apart.
  LocalizedMessage wordingOf(const FailureCase& row) {
    try {
      row.raise();
    } catch (const std::exception& error) {
      return failureWording(error);
    }
    // ADD_FAILURE and not FAIL, since FAIL returns without a value and cannot be used in a
    // function that returns one.
    ADD_FAILURE() << "nothing was raised";
    return {};
  }
  // The same through the dictation's own wording. It does not report a row that raises nothing,
  // because the test calls wordingOf() first and that one does.
  LocalizedMessage dictationWordingOf(const FailureCase& row) {
    try {
      row.raise();
    } catch (const std::exception& error) {
      return describeVoiceInputError(error);
    }
    return {};
  }
};

// Takes one failure through its whole way: worded, compared with the dictation's wording, stored
// and read back, then resolved in each language and searched for technical text.
TEST_P(FailureWordingTest, ReadsAsOurOwnSentenceInBothLanguages) {
  const FailureCase& row = GetParam();
  const LocalizedMessage message = wordingOf(row);
  // Stops the test here, because the lines below dereference messageKey.
  ASSERT_TRUE(message.isKeyed());
  EXPECT_EQ(*message.messageKey, QString::fromLatin1(row.key));
  if (!row.folder.isEmpty()) {
    EXPECT_EQ(message.args.value(QStringLiteral("folder")), LocalizedArg(row.folder));
  }
  // A dictation says the same, and a record keeps it so that it reads again in either language.
  EXPECT_EQ(dictationWordingOf(row), message);
  // Reading back has two outcomes. If parseStoredMessage() recognizes the stored text, its result
  // is used; if it returns nothing, the text itself is taken as a bare key. Either way the message
  // has to come back equal, arguments included, or a record would lose its folder name.
  EXPECT_EQ(parseStoredMessage(storedMessageText(message))
                .value_or(LocalizedMessage::keyed(storedMessageText(message))),
            message);

  for (const LumethUILanguage language : {LumethUILanguage::en, LumethUILanguage::zhHans}) {
    const QString text = message.resolve(AppL10n::forLanguage(language).lookupFunction());
    SCOPED_TRACE(text.toStdString());
    EXPECT_NE(text, *message.messageKey) << "not in the message table";
    // Many of these fragments are planted by the rows below, such as req_7f3a and 503 in the
    // service failures and singleSpeaker-1.wav in fileFailure(). The search is case-sensitive,
    // hence both spellings of "exception".
    for (const char* internal :
         {"Exception", "exception", "ApiException", "errno", "service_unavailable", "req_7f3a",
          "503", "singleSpeaker-1.wav", "http", "status:", "{"}) {
      EXPECT_FALSE(text.contains(QString::fromLatin1(internal))) << internal;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FailureWordingTest,
    ::testing::Values(
        FailureCase{"no_microphone",
                    [] {
                      // The detail text after the kind is there to be kept out: the sentence has
                      // to come from the kind alone.
                      throw AudioCaptureException(
                          AudioCaptureFailure::noInputDevice,
                          QStringLiteral("no input device: No such entity"));
                    },
                    "errorNoMicrophone"},
        FailureCase{"microphone_refused",
                    [] {
                      throw AudioCaptureException(AudioCaptureFailure::permissionDenied,
                                                  QStringLiteral("Access denied"));
                    },
                    "errorMicrophoneRefused"},
        FailureCase{"microphone_format",
                    [] {
                      throw AudioCaptureException(AudioCaptureFailure::noUsableInputFormat,
                                                  QStringLiteral("unsupported sample rate"));
                    },
                    "errorMicrophoneFormat"},
        FailureCase{"microphone_start",
                    [] {
                      // Carries the same detail text as the next row but expects another sentence,
                      // which shows that the AudioCaptureFailure value decides and not the text.
                      throw AudioCaptureException(
                          AudioCaptureFailure::engineStartFailed,
                          QStringLiteral("cannot connect to PulseAudio: Connection refused"));
                    },
                    "errorMicrophoneStartFailed"},
        FailureCase{"sound_server_gone",
                    [] {
                      throw AudioCaptureException(
                          AudioCaptureFailure::soundServerUnavailable,
                          QStringLiteral("cannot connect to PulseAudio: Connection refused"));
                    },
                    "errorSoundServerUnavailable"},
        FailureCase{"recording_busy", [] { throw AudioCaptureException::alreadyActive(); },
                    "errorRecordingBusy"},
        FailureCase{"disk_full", [] { throw fileFailure(ENOSPC); }, "errorDiskFull"},
        FailureCase{"quota_used_up", [] { throw fileFailure(EDQUOT); }, "errorDiskFull"},
        FailureCase{"read_only_folder", [] { throw fileFailure(EROFS); }, "errorFolderNotWritable",
                    QStringLiteral("~/.local/share/Orvane/Recordings")},
        FailureCase{"folder_not_ours", [] { throw fileFailure(EACCES); }, "errorFolderNotWritable",
                    QStringLiteral("~/.local/share/Orvane/Recordings")},
        FailureCase{"write_error", [] { throw fileFailure(EIO); }, "errorFileWriteFailed",
                    QStringLiteral("~/.local/share/Orvane/Recordings")},
        FailureCase{"service_code_unknown_503",
                    [] {
                      // The code has no sentence of its own here, so the status decides: 503 is
                      // worded as an internal error of the service.
                      throw ApiException(ApiErrorKind::http, QStringLiteral("try later"), 503,
                                         QStringLiteral("service_unavailable"),
                                         QStringLiteral("req_7f3a"));
                    },
                    "errorInternal"},
        FailureCase{"service_code_unknown_400",
                    [] {
                      // Another unknown code, but with status 400: the service turned the request
                      // down, so the sentence differs from that of the 503 row.
                      throw ApiException(ApiErrorKind::http, QStringLiteral("no"), 400,
                                         QStringLiteral("brand_new_code"),
                                         QStringLiteral("req_7f3a"));
                    },
                    "errorServiceRefused"},
        FailureCase{"service_without_code",
                    [] {
                      // Without any code the result for 503 is the same as with an unknown one.
                      throw ApiException(ApiErrorKind::http, QStringLiteral("HTTP 503"), 503,
                                         std::nullopt, QStringLiteral("req_7f3a"));
                    },
                    "errorInternal"},
        FailureCase{"offline",
                    [] {
                      // A transport failure has no HTTP status to go by and is worded as a network
                      // problem; the request id in its text must not show.
                      throw ApiException::transport(
                          QStringLiteral("connect_error request_id=req_7f3a"));
                    },
                    "errorNetwork"},
        FailureCase{"signed_out", [] { throw ApiException::notSignedIn(); }, "errorNotSignedIn"},
        FailureCase{"cloud_stream_broke",
                    [] {
                      // Neither the code, the close code nor the request id may reach the
                      // sentence.
                      throw CloudVoiceException(QStringLiteral("stream_closed"),
                                                QStringLiteral("close_code=1006"),
                                                QStringLiteral("req_7f3a"));
                    },
                    "errorCloudRecognitionFailed"},
        FailureCase{"keyring_locked",
                    [] {
                      // The failure value "locked" picks the sentence; the D-Bus error name beside
                      // it stays out.
                      throw SecureStoreException(QStringLiteral("org.freedesktop.Secret.Error"),
                                                 std::nullopt, SecureStoreFailure::locked);
                    },
                    "failureKeyringLocked"},
        FailureCase{"named_by_the_service",
                    [] {
                      // Here the exception already brings the message key, which is used as it is.
                      // The second argument holds several of the forbidden fragments at once,
                      // "ApiException", "http" and "status:" among them.
                      throw ApiLocalizedException(QStringLiteral("failureDeviceNotRegistered"),
                                                  QStringLiteral("ApiException.http(status: 400)"));
                    },
                    "failureDeviceNotRegistered"},
        FailureCase{"no_local_model",
                    [] {
                      // A missing model and a failed run, in the next row, are told apart by the
                      // failure value and lead to different sentences.
                      throw SpeechRecognitionException(SpeechRecognitionFailure::modelMissing,
                                                       QStringLiteral("model.onnx missing"));
                    },
                    "errorLocalRecognitionUnavailable"},
        FailureCase{"local_recognition",
                    [] {
                      throw SpeechRecognitionException(SpeechRecognitionFailure::unknown,
                                                       QStringLiteral("onnxruntime: bad alloc"));
                    },
                    "errorLocalRecognitionFailed"},
        FailureCase{"our_own_state", [] { throw StateException(QStringLiteral("no service")); },
                    "failureUnexpected"},
        FailureCase{"anything_else", [] { throw std::runtime_error("std::bad_function_call"); },
                    "failureUnexpected"}),
    [](const auto& info) { return std::string(info.param.name); });

// A recording the machine ended says why, and whether what was recorded is kept.
TEST(RecordingStoppedWordingTest, SaysWhyAndWhetherWhatWasRecordedIsKept) {
  // What ended a recording and the key expected for it. fileError is an errno value, and 0 means
  // that no file operation failed, so the microphone itself stopped. kept says whether the
  // recorded part was saved.
  struct Row {
    int fileError;
    bool kept;
    const char* key;
  };
  // Rows with kept set expect a key ending in "Kept". Without it, a file error falls back to the
  // sentence used for that failure elsewhere, such as errorDiskFull, while a stopped microphone
  // has its own key. EFBIG, a file grown past its size limit, is worded like a full disk.
  for (const Row& row :
       {Row{0, true, "recordingMicrophoneStoppedKept"}, Row{0, false, "recordingMicrophoneStopped"},
        Row{ENOSPC, true, "recordingDiskFullKept"}, Row{EFBIG, false, "errorDiskFull"},
        Row{EROFS, true, "recordingFolderNotWritableKept"},
        Row{EACCES, false, "errorFolderNotWritable"},
        // The disk failed the write: not the folder's fault, and no folder to name.
        Row{EIO, true, "recordingWriteFailedKept"}, Row{EIO, false, "errorFileWriteFailed"}}) {
    // Names the row in a failure report; with all rows in one loop, a failed check would not
    // otherwise say which one it belongs to.
    SCOPED_TRACE(row.key);
    AudioDeviceEvent event;
    event.fatal = true;
    event.fileError = row.fileError;
    const LocalizedMessage message = recordingStoppedWording(event, kRecordings, row.kept);
    ASSERT_TRUE(message.isKeyed());
    EXPECT_EQ(*message.messageKey, QString::fromLatin1(row.key));
    const QString english =
        message.resolve(AppL10n::forLanguage(LumethUILanguage::en).lookupFunction());
    // A key missing from the table resolves to itself, so an equal text would mean that the person
    // reads the bare key.
    EXPECT_NE(english, *message.messageKey);
    // Asks the message and not the row, since Row has no folder field. Where a folder is an
    // argument, the English sentence has to show it, shortened to start at the home folder.
    if (message.args.contains(QStringLiteral("folder"))) {
      EXPECT_TRUE(english.contains(QStringLiteral("~/.local/share/Orvane/Recordings")));
    }
  }
}

// The machine's reason and then what else failed, in that order, in both languages; and the line
// that names the microphone a recording goes on from, the name set apart from the sentence by
// isolates (so that a capsule short of room shortens the name, not the sentence).
TEST(RecordingStoppedWordingTest, SaysTheStopBeforeWhatElseFailedAndNamesANewMicrophone) {
  const LocalizedMessage stopped =
      LocalizedMessage::keyed(QStringLiteral("recordingMicrophoneStoppedKept"));
  const LocalizedMessage failure = LocalizedMessage::keyed(QStringLiteral("errorNotSignedIn"));
  for (const LumethUILanguage language : {LumethUILanguage::en, LumethUILanguage::zhHans}) {
    const LocalizedLookup lookup = AppL10n::forLanguage(language).lookupFunction();
    // The two parts are joined as a message and resolved afterwards, so both follow the language
    // of the lookup passed in.
    const QString both = stoppedThenFailedWording(stopped, failure).resolve(lookup);
    const QString first = stopped.resolve(lookup);
    const QString then = failure.resolve(lookup);
    // Checks only the two ends, which fixes the order of the parts and leaves each language free
    // to choose what stands between them.
    EXPECT_TRUE(both.startsWith(first)) << both.toStdString();
    EXPECT_TRUE(both.endsWith(then)) << both.toStdString();
    const QString changed =
        microphoneChangedWording(QStringLiteral("Desk Microphone")).resolve(lookup);
    // U+2068 opens an isolate whose direction follows its first strong character, and U+2069
    // closes it. A device name in a right-to-left script therefore cannot reorder the sentence
    // around it.
    EXPECT_TRUE(changed.contains(QChar(0x2068) + QStringLiteral("Desk Microphone") + QChar(0x2069)))
        << changed.toStdString();
    EXPECT_NE(changed, QStringLiteral("Desk Microphone"));
  }
}

}  // namespace
}  // namespace orvane
