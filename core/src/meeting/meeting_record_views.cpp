/*
 * Turns a stored meeting record back into minutes options and a speech envelope, copying the
 * fields and leaving the record unchanged, and works out a recording's audio format from its path.
 */
#include "core/src/meeting/meeting_record_views.h"

#include "core/src/audio/audio_recording_files.h"

namespace orvane::meeting_record_views {

MeetingMinutesGenerationOptions minutesOptionsOf(const HistoryRecord& record) {
  MeetingMinutesGenerationOptions options;
  // A retired template is kept here, unlike in MeetingMinutesGenerationOptions::load: a record
  // stored with project_sync still yields projectSync.
  options.minutesTemplate = meeting_minutes_template::fromRawValue(record.meetingMinutesTemplate)
                                .value_or(MeetingMinutesTemplate::actions);
  options.rawInstructions = record.meetingMinutesCustomPrompt;
  options.rawTemplate = record.meetingMinutesCustomTemplate;
  return options;
}

SpeechTextEnvelope envelopeOfRecord(const HistoryRecord& record) {
  SpeechTextEnvelope envelope;
  envelope.mode = record.mode;
  envelope.rawTranscript = record.rawTranscript;
  envelope.optimizedText = record.optimizedText;
  envelope.cleanedTranscript = record.cleanedTranscript;
  for (const SpeakerSegment& segment : record.segments)
    envelope.segments.append(
        MinutesSpeakerSegment{segment.speakerId, segment.text, segment.startTime, segment.endTime});
  envelope.summary = record.summary;
  envelope.todos = record.todos;
  return envelope;
}

std::optional<AudioFileFormat> formatOfRecording(const QString& path) {
  // A name that parses settles the format, and the extension is looked at only when it does not.
  if (const auto name = AudioRecordingFiles::parse(path))
    return name->format;
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot < 0)
    return std::nullopt;
  // Lowercasing makes the lookup ignore case: "talk.WAV" is looked up as "wav", without the dot.
  return AudioRecordingFiles::formatForExtension(path.mid(dot + 1).toLower());
}

}  // namespace orvane::meeting_record_views
