#pragma once

#include <QString>
#include <QStringList>

#include "core/src/audio/meeting_audio_declaration.h"

namespace orvane {

// One meeting transcription as the workflow asks the service for it.
struct MeetingTranscriptionRequest {
  QString recordId;
  MeetingAudioDeclaration audio;
  QStringList keyTerms;
  bool streaming = false;

  // "MeetingTranscriptionRequest(<id>, <content type>, streaming: <flag>, <n> keyterms)".
  QString toString() const {
    return QStringLiteral("MeetingTranscriptionRequest(") + recordId + QStringLiteral(", ") +
           audio.contentType + QStringLiteral(", streaming: ") +
           (streaming ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", ") +
           QString::number(keyTerms.size()) + QStringLiteral(" keyterms)");
  }

  bool operator==(const MeetingTranscriptionRequest&) const = default;
};

}  // namespace orvane
