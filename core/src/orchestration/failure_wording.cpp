/*
 * Turns failures into the message the user is shown. One path picks the wording by an exception's
 * dynamic type; the other starts from an audio device event and says whether the recording was
 * kept. Both use the same errno groups and the same folder shortening, so a full disk or a
 * read-only folder is judged alike in both. The results carry keys and arguments, not finished
 * text.
 */
#include "core/src/orchestration/failure_wording.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/auth/failure_message.h"
#include "core/src/ports/audio_capture_exception.h"
#include "core/src/ports/audio_device_event.h"
#include "core/src/ports/secure_store_exception.h"
#include "core/src/ports/speech_recognition_exception.h"
#include "core/src/util/file_io_exception.h"

namespace orvane {

namespace {

LocalizedMessage key(const char* name) {
  return LocalizedMessage::keyed(QString::fromLatin1(name));
}

LocalizedMessage captureWording(AudioCaptureFailure failure) {
  switch (failure) {
    case AudioCaptureFailure::noInputDevice:
      return key("errorNoMicrophone");
    case AudioCaptureFailure::soundServerUnavailable:
      return key("errorSoundServerUnavailable");
    case AudioCaptureFailure::permissionDenied:
      return key("errorMicrophoneRefused");
    case AudioCaptureFailure::noUsableInputFormat:
      return key("errorMicrophoneFormat");
    case AudioCaptureFailure::alreadyActive:
      return key("errorRecordingBusy");
    // Both share the general start failure after the switch, as does a value outside the enum.
    case AudioCaptureFailure::engineStartFailed:
    case AudioCaptureFailure::unknown:
      break;
  }
  return key("errorMicrophoneStartFailed");
}

// A service failure with a code this version does not know reads by its status: the service
// is in trouble (5xx, try later), or it did not take the request.
LocalizedMessage serviceWording(const ApiException& error) {
  const LocalizedMessage known = failureMessage(error);
  // A message that is literal or takes arguments is not used; the status decides instead.
  if (known.isKeyed() && known.args.isEmpty())
    return known;
  // A missing status counts as 500 and reads as a service fault, as 503 does, while 404 reads as a
  // refused request.
  const int status = error.statusCode().value_or(500);
  return status >= 500 ? key("errorInternal") : key("errorServiceRefused");
}

}  // namespace

bool isDiskFull(int errorNumber) {
  // A file-size limit stops a recording as a full disk does, and is lifted the same way.
  return errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG;
}

bool isNotWritable(int errorNumber) {
  return errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
}

QString shownFolder(const QString& path) {
  if (path.isEmpty())
    return QString();
  const QFileInfo info(path);
  // A directory is shown itself, anything else by its parent, even a file that does not exist:
  // with the home "/home/u", "/home/u/Rec/a.wav" gives "~/Rec".
  return homeRelative(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

QString homeRelative(const QString& path) {
  QString folder = QDir::cleanPath(QDir(path).absolutePath());
  const QString home = QDir::cleanPath(QDir::homePath());
  if (folder == home)
    return QStringLiteral("~");
  // The added slash keeps "/home/u2" from matching the home "/home/u"; mid then starts at the
  // slash, so "/home/u/Rec" becomes "~/Rec".
  if (folder.startsWith(home + u'/'))
    folder = QStringLiteral("~") + folder.mid(home.size());
  return folder;
}

LocalizedMessage fileFailureWording(int errorNumber, const QString& path) {
  // Tested before the path, as this message names no folder and so works with an empty path.
  if (isDiskFull(errorNumber))
    return key("errorDiskFull");
  const QString folder = shownFolder(path);
  if (folder.isEmpty())
    return key("failureUnexpected");
  const LocalizedArgs args{{QStringLiteral("folder"), folder}};
  if (isNotWritable(errorNumber))
    return LocalizedMessage::keyed(QStringLiteral("errorFolderNotWritable"), args);
  return LocalizedMessage::keyed(QStringLiteral("errorFileWriteFailed"), args);
}

LocalizedMessage recordingStoppedWording(const AudioDeviceEvent& event, const QString& folder,
                                         bool kept) {
  // Zero means no file error: the microphone itself stopped.
  if (event.fileError == 0) {
    return kept ? key("recordingMicrophoneStoppedKept") : key("recordingMicrophoneStopped");
  }
  // The appended file name lets shownFolder take the parent and so arrive at the folder itself,
  // even when that folder does not exist.
  if (!kept)
    return fileFailureWording(event.fileError, QDir(folder).filePath(QStringLiteral("recording")));
  if (isDiskFull(event.fileError))
    return key("recordingDiskFullKept");
  if (isNotWritable(event.fileError))
    return LocalizedMessage::keyed(QStringLiteral("recordingFolderNotWritableKept"),
                                   {{QStringLiteral("folder"), homeRelative(folder)}});
  // Any other failure (an I/O error of the disk) is not the folder's fault.
  return key("recordingWriteFailedKept");
}

// Both parts travel as nested messages, so each keeps its own key and arguments.
LocalizedMessage stoppedThenFailedWording(LocalizedMessage stopped, LocalizedMessage failure) {
  return LocalizedMessage::keyed(QStringLiteral("recordingStoppedThenFailed"),
                                 {{QStringLiteral("stopped"), NestedMessage(std::move(stopped))},
                                  {QStringLiteral("failure"), NestedMessage(std::move(failure))}});
}

LocalizedMessage microphoneChangedWording(const QString& microphone) {
  // U+2068 and U+2069 isolate the name's text direction, so a right-to-left device name does not
  // reorder the sentence around it.
  return LocalizedMessage::keyed(
      QStringLiteral("recordingMicrophoneChanged"),
      {{QStringLiteral("deviceName"), QChar(0x2068) + microphone + QChar(0x2069)}});
}

// The first matching cast wins, and an unmatched type gets the general wording. Pass the caught
// object by reference, since a copy to std::exception would lose the type tested here.
LocalizedMessage failureWording(const std::exception& error) {
  if (const auto* capture = dynamic_cast<const AudioCaptureException*>(&error))
    return captureWording(capture->kind());
  if (const auto* file = dynamic_cast<const FileIoException*>(&error))
    return fileFailureWording(file->errorNumber(), file->path());
  if (const auto* speech = dynamic_cast<const SpeechRecognitionException*>(&error)) {
    return speech->kind() == SpeechRecognitionFailure::modelMissing
               ? key("errorLocalRecognitionUnavailable")
               : key("errorLocalRecognitionFailed");
  }
  if (const auto* api = dynamic_cast<const ApiException*>(&error))
    return serviceWording(*api);
  if (dynamic_cast<const ApiLocalizedException*>(&error) != nullptr ||
      dynamic_cast<const SecureStoreException*>(&error) != nullptr)
    return failureMessage(error);
  return key("failureUnexpected");
}

}  // namespace orvane
