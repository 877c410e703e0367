#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/history/content_edit_revision.h"
#include "core/src/history/content_upload_progress.h"
#include "core/src/history/history_uuid.h"
#include "core/src/history/meeting_minutes_status.h"
#include "core/src/history/meeting_minutes_template_ids.h"
#include "core/src/history/meeting_transcription_status.h"
#include "core/src/history/speaker_segment.h"
#include "core/src/ports/port_enums.h"
#include "core/src/util/instant.h"

namespace orvane {

class PrettyJsonStream;
struct HistoryRecordFields;

// One stored result of a dictation (`singleSpeaker`) or a meeting (`multiSpeaker`): its texts
// at every stage, a meeting's segments and minutes, the recording, the content upload and the
// user's corrections. A value: a change is a copy with fields replaced (id, createdAt, mode and
// audioFilePath stay). When built in code, give createdAt, mode, audioFilePath and
// audioDurationSeconds; the rest has the defaults below.
struct HistoryRecord {
  QString id = newUuid();
  Instant createdAt{};
  RecordingMode mode = RecordingMode::singleSpeaker;
  QString rawTranscript;      // the recogniser's transcript
  QString optimizedText;      // the polished dictation text
  QString cleanedTranscript;  // the cleaned meeting transcript
  QList<SpeakerSegment> segments;
  QString meetingTitle;
  MeetingTranscriptionStatus meetingTranscriptionStatus = MeetingTranscriptionStatus::completed;
  QString meetingTranscriptionError;  // an error text or a message key
  MeetingMinutesStatus meetingMinutesStatus = MeetingMinutesStatus::notStarted;
  QString meetingMinutesTemplate = MeetingMinutesTemplateIds::general;
  QString meetingMinutesCustomPrompt;
  QString meetingMinutesCustomTemplate;
  QString meetingMinutesError;  // an error text or a message key
  QString summary;
  QStringList todos;
  QString audioFilePath;            // absolute; empty when there is no recording
  double audioDurationSeconds = 0;  // 0: no duration recorded
  ContentUploadProgress upload;
  QList<ContentEditRevision> edits;  // in the order added

  bool operator==(const HistoryRecord&) const = default;

  bool isMeeting() const { return mode == RecordingMode::multiSpeaker; }

  // The text edits are based on: a meeting's cleaned transcript, a dictation's polished text,
  // or the raw transcript when that text is empty.
  const QString& baseText() const;
  // The edit with the highest revision (the earlier one on ties).
  std::optional<ContentEditRevision> latestEdit() const;
  // Like latestEdit, among the edits made on the current base text (or on any, when their
  // fingerprint is empty): an edit stops applying once its base text is replaced.
  std::optional<ContentEditRevision> currentEdit() const;
  // The current edit's text (even an empty one), else the base text.
  QString displayText() const;
  // "Voice Input" for a dictation; for a meeting its usable title, "Meeting transcription"
  // while transcribing, a title found in the summary, or "Meeting".
  QString displayTitle() const;

  // A new edit of the display text, or none when `text` is blank or unchanged after trimming.
  std::optional<ContentEditRevision> makeEdit(Instant now, std::optional<Duration> latency,
                                              const QString& text) const;
  // This record with that edit appended and its upload queued again; none when makeEdit gives
  // none.
  std::optional<HistoryRecord> withUserEdit(Instant now, std::optional<Duration> latency,
                                            const QString& text) const;

  // The record object of "history.json".
  nlohmann::json toJson() const;
  // The same object written straight to `out`, byte for byte what encodePrettySortedJson
  // makes of toJson().
  void writeJson(PrettyJsonStream& out) const;
  // Reads a record object in a fixed key order, so the first bad key decides the message:
  // "mode", "createdAt", "rawTranscript", "optimizedText", "cleanedTranscript", "segments",
  // "summary", "todos", "audioFilePath", then the optional keys, "upload" and "edits". Throws
  // HistoryDecodeException (also for a "segments" or "edits" element that is not an object).
  static HistoryRecord fromJson(const nlohmann::json& map);
  // The same reading of members already taken from the object (the history file's reader
  // takes them straight from the parser).
  static HistoryRecord fromFields(HistoryRecordFields fields);

  // "HistoryRecord(<id>, <mode>, <createdAt>)".
  QString toString() const;
};

// False for a blank title and for one that is only a speaker label ("Speaker 1: hello",
// "S2：你好", "speaker A"); used for meeting titles and their back-fill.
bool isUsableMeetingTitle(const QString& text);

}  // namespace orvane
