/*
 * Decides what a meeting upload states about its audio from the path's text alone, without reading
 * the file's content. One table serves both directions, extension to content type and back, so the
 * upload name carries the type's first extension, which may differ from the file's own.
 */
#include "core/src/audio/meeting_audio_declaration.h"

#include <QFileInfo>
#include <array>
#include <utility>

namespace orvane {

namespace {

struct ContentTypeEntry {
  QLatin1StringView extension;
  QLatin1StringView contentType;
};

// In this order: the first extension of a type is the one it is uploaded under.
constexpr std::array kContentTypes{
    ContentTypeEntry{QLatin1StringView("flac"), QLatin1StringView("audio/flac")},
    ContentTypeEntry{QLatin1StringView("wav"), QLatin1StringView("audio/wav")},
    ContentTypeEntry{QLatin1StringView("wave"), QLatin1StringView("audio/wav")},
    ContentTypeEntry{QLatin1StringView("m4a"), QLatin1StringView("audio/mp4")},
    ContentTypeEntry{QLatin1StringView("mp4"), QLatin1StringView("audio/mp4")},
    ContentTypeEntry{QLatin1StringView("caf"), QLatin1StringView("audio/x-caf")},
};

}  // namespace

MeetingAudioDeclaration MeetingAudioDeclaration::flac(const QString& path) {
  return {path, QStringLiteral("audio/flac"), QStringLiteral("meeting-audio.flac"), true};
}

MeetingAudioDeclaration MeetingAudioDeclaration::original(const QString& path) {
  // "talk.WAVE" becomes audio/wav as "meeting-audio.wav"; "talk.ogg" falls back to audio/mp4 as
  // "meeting-audio.m4a".
  const QString type =
      contentTypeForExtension(QFileInfo(path).suffix()).value_or(QStringLiteral("audio/mp4"));
  return {path, type, QStringLiteral("meeting-audio.") + filenameExtensionForContentType(type),
          false};
}

std::optional<QString> MeetingAudioDeclaration::contentTypeForExtension(const QString& extension) {
  // The table must stay in lower case for this match to work.
  const QString lower = extension.toLower();
  for (const auto& entry : kContentTypes)
    if (lower == entry.extension)
      return QString(entry.contentType);
  return std::nullopt;
}

QString MeetingAudioDeclaration::filenameExtensionForContentType(const QString& contentType) {
  // Compares exactly, letter case included. The "bin" below is not reached from original(), whose
  // types, fallback included, are all in the table.
  for (const auto& entry : kContentTypes)
    if (contentType == entry.contentType)
      return QString(entry.extension);
  return QStringLiteral("bin");
}

// The request is printed before the error, the reverse of the parameters; both are strings, so
// swapped arguments still compile.
QString MeetingAudioDeclaration::fallbackLogLine(const QString& error, const QString& request) {
  return QStringLiteral("Lumeth MeetingUploadTranscodeFallback request=") + request +
         QStringLiteral(", error=") + error;
}

}  // namespace orvane
