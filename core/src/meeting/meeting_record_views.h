#pragma once

#include <QString>
#include <optional>

#include "core/src/history/history_record.h"
#include "core/src/meeting/meeting_minutes_generation_options.h"
#include "core/src/ports/port_enums.h"
#include "core/src/voice/speech_text_envelope.h"

namespace orvane {

// How the meeting workflow reads a stored meeting record.
namespace meeting_record_views {

// The record's stored template (`actions` when not recognised), instructions and template text.
MeetingMinutesGenerationOptions minutesOptionsOf(const HistoryRecord& record);
// The record's mode, texts, segments, summary and to-dos as an envelope.
SpeechTextEnvelope envelopeOfRecord(const HistoryRecord& record);
// The format the recording's file name declares, else the one of its extension, else none.
std::optional<AudioFileFormat> formatOfRecording(const QString& path);

}  // namespace meeting_record_views

}  // namespace orvane
