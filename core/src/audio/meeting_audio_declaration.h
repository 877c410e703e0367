#pragma once

#include <QString>
#include <optional>

namespace orvane {

// What a meeting upload declares for its audio: the file, its content type and the name it is
// uploaded under.
struct MeetingAudioDeclaration {
  QString path;
  QString contentType;
  QString uploadFileName;
  bool transcoded = false;  // the FLAC made for the upload, not the original recording

  // The transcoded FLAC: "audio/flac" as "meeting-audio.flac".
  static MeetingAudioDeclaration flac(const QString& path);
  // The untranscoded recording: the content type of its extension ("audio/mp4" when unknown),
  // uploaded as "meeting-audio." and that type's extension.
  static MeetingAudioDeclaration original(const QString& path);

  // "flac" → "audio/flac", "wav"/"wave" → "audio/wav", "m4a"/"mp4" → "audio/mp4",
  // "caf" → "audio/x-caf"; any letter case.
  static std::optional<QString> contentTypeForExtension(const QString& extension);
  // The first extension of the table with that type; "bin" when none.
  static QString filenameExtensionForContentType(const QString& contentType);
  // The warning logged when the meeting layer uploads the untranscoded recording instead.
  static QString fallbackLogLine(const QString& error, const QString& request);

  bool operator==(const MeetingAudioDeclaration&) const = default;
};

}  // namespace orvane
