/*
 * Reduces parsed JSON objects to the plain field structs that the record decoders work on. A
 * member of the wrong type comes out as none, the same as an absent one, and nothing is rejected
 * here: whether a gap is an error or gets a default is left to the decoders.
 * HistoryRecordFields::of is the entry for a whole record and calls the others for its nested
 * lists and its upload object.
 */
#include "core/src/history/history_record_fields.h"

#include "core/src/history/history_field_readers.h"
#include "core/src/util/json_qt.h"

namespace orvane {

namespace {

// The elements of a list that must hold objects.
template <typename Fields>
QList<std::optional<Fields>> objectElements(const nlohmann::json& list) {
  // Keeps one entry for each element, so the decoder can see that something was wrong: a list of
  // an object and the number 5 gives the object's fields and then none, for which
  // HistoryRecord::fromFields throws.
  QList<std::optional<Fields>> elements;
  elements.reserve(qsizetype(list.size()));
  for (const nlohmann::json& element : list) {
    if (element.is_object())
      elements.append(Fields::of(element));
    else
      elements.append(std::nullopt);
  }
  return elements;
}

// Unlike objectElements, this drops what does not fit and leaves no gap: "a", 3, "b" gives "a",
// "b".
QStringList textElements(const nlohmann::json& list) {
  QStringList texts;
  for (const nlohmann::json& element : list) {
    if (auto text = jsonText(element))
      texts << *std::move(text);
  }
  return texts;
}

}  // namespace

SpeakerSegmentFields SpeakerSegmentFields::of(const nlohmann::json& map) {
  return SpeakerSegmentFields{
      .id = optionalString(map, "id"),
      .speakerId = optionalString(map, "speakerId"),
      .startTime = optionalDouble(map, "startTime"),
      .endTime = optionalDouble(map, "endTime"),
      .text = optionalString(map, "text"),
  };
}

ContentEditFields ContentEditFields::of(const nlohmann::json& map) {
  return ContentEditFields{
      .id = optionalString(map, "id"),
      .revision = optionalInt(map, "revision"),
      .text = optionalString(map, "text"),
      .editedAt = optionalString(map, "editedAt"),
      .editLatencyMS = optionalInt(map, "editLatencyMS"),
      .source = optionalString(map, "source"),
      .baseTextHash = optionalString(map, "baseTextHash"),
  };
}

ContentUploadFields ContentUploadFields::of(const nlohmann::json& map) {
  // Null when there is no such list; the kinds are then empty, so an absent list and an empty one
  // look the same to the decoder.
  const nlohmann::json* kinds = optionalList(map, "uploadedTextKinds");
  return ContentUploadFields{
      .state = optionalString(map, "state"),
      .serverItemID = optionalString(map, "serverItemID"),
      .serverAudioFileID = optionalString(map, "serverAudioFileID"),
      .uploadedTextKinds = kinds ? textElements(*kinds) : QStringList(),
      .uploadedEditRevision = optionalInt(map, "uploadedEditRevision"),
      .attempts = optionalInt(map, "attempts"),
      .audioTranscodeFailures = optionalInt(map, "audioTranscodeFailures"),
      .lastError = optionalString(map, "lastError"),
  };
}

// Takes the simple members first and the nested ones after, as those need a check that the list or
// object is there.
HistoryRecordFields HistoryRecordFields::of(const nlohmann::json& map) {
  HistoryRecordFields fields{
      .id = optionalString(map, "id"),
      .createdAt = optionalString(map, "createdAt"),
      .mode = optionalString(map, "mode"),
      .rawTranscript = optionalString(map, "rawTranscript"),
      .optimizedText = optionalString(map, "optimizedText"),
      .cleanedTranscript = optionalString(map, "cleanedTranscript"),
      .meetingTitle = optionalString(map, "meetingTitle"),
      .meetingTranscriptionStatus = optionalString(map, "meetingTranscriptionStatus"),
      .meetingTranscriptionError = optionalString(map, "meetingTranscriptionError"),
      .meetingMinutesStatus = optionalString(map, "meetingMinutesStatus"),
      .meetingMinutesTemplate = optionalString(map, "meetingMinutesTemplate"),
      .meetingMinutesTemplateV2 = optionalString(map, "meetingMinutesTemplateV2"),
      .meetingMinutesCustomPrompt = optionalString(map, "meetingMinutesCustomPrompt"),
      .meetingMinutesCustomTemplate = optionalString(map, "meetingMinutesCustomTemplate"),
      .meetingMinutesError = optionalString(map, "meetingMinutesError"),
      .summary = optionalString(map, "summary"),
      .audioFilePath = optionalString(map, "audioFilePath"),
      .audioDurationSeconds = optionalDouble(map, "audioDurationSeconds"),
  };
  if (const nlohmann::json* segments = optionalList(map, "segments"))
    fields.segments = objectElements<SpeakerSegmentFields>(*segments);
  if (const nlohmann::json* todos = optionalList(map, "todos"))
    fields.todos = textElements(*todos);
  // An empty object still counts as an upload, with its optional members none and no text kinds.
  if (const nlohmann::json* upload = optionalObject(map, "upload"))
    fields.upload = ContentUploadFields::of(*upload);
  if (const nlohmann::json* edits = optionalList(map, "edits"))
    fields.edits = objectElements<ContentEditFields>(*edits);
  return fields;
}

}  // namespace orvane
