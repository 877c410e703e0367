#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// A record object of "history.json" as it was read, before the reading rules of its decoders
// apply: each member they look at, reduced to what they ask of it. A text is none when the
// member is absent or not a string, a number none when it is not a number, an integer none
// unless it is one (an integral real counts), a list none when it is not a list, and an
// element of a list that must hold objects none when it is not one. The members are taken
// either from a parsed JSON object or straight from the parser's events; the decoders
// (HistoryRecord::fromFields and those of its parts) then give the same records and the same
// messages either way.

struct SpeakerSegmentFields {
  std::optional<QString> id;
  std::optional<QString> speakerId;
  std::optional<double> startTime;
  std::optional<double> endTime;
  std::optional<QString> text;

  static SpeakerSegmentFields of(const nlohmann::json& map);
};

struct ContentEditFields {
  std::optional<QString> id;
  std::optional<qint64> revision;
  std::optional<QString> text;
  std::optional<QString> editedAt;
  std::optional<qint64> editLatencyMS;
  std::optional<QString> source;
  std::optional<QString> baseTextHash;

  static ContentEditFields of(const nlohmann::json& map);
};

struct ContentUploadFields {
  std::optional<QString> state;
  std::optional<QString> serverItemID;
  std::optional<QString> serverAudioFileID;
  QStringList uploadedTextKinds;  // the text elements of the list; empty without one
  std::optional<qint64> uploadedEditRevision;
  std::optional<qint64> attempts;
  std::optional<qint64> audioTranscodeFailures;
  std::optional<QString> lastError;

  static ContentUploadFields of(const nlohmann::json& map);
};

struct HistoryRecordFields {
  std::optional<QString> id;
  std::optional<QString> createdAt;
  std::optional<QString> mode;
  std::optional<QString> rawTranscript;
  std::optional<QString> optimizedText;
  std::optional<QString> cleanedTranscript;
  std::optional<QList<std::optional<SpeakerSegmentFields>>> segments;
  std::optional<QString> meetingTitle;
  std::optional<QString> meetingTranscriptionStatus;
  std::optional<QString> meetingTranscriptionError;
  std::optional<QString> meetingMinutesStatus;
  std::optional<QString> meetingMinutesTemplate;
  std::optional<QString> meetingMinutesTemplateV2;
  std::optional<QString> meetingMinutesCustomPrompt;
  std::optional<QString> meetingMinutesCustomTemplate;
  std::optional<QString> meetingMinutesError;
  std::optional<QString> summary;
  std::optional<QStringList> todos;  // the text elements of the list
  std::optional<QString> audioFilePath;
  std::optional<double> audioDurationSeconds;
  std::optional<ContentUploadFields> upload;  // none when absent or not an object
  std::optional<QList<std::optional<ContentEditFields>>> edits;

  static HistoryRecordFields of(const nlohmann::json& map);
};

}  // namespace orvane
