/*
 * Tracks how far the upload of one record's texts and audio has come, and converts that state to
 * and from JSON. Reading runs from fromJson through ContentUploadFields to fromFields, which
 * replaces missing values by defaults instead of failing. Writing exists as a JSON value and as a
 * direct stream, which must carry the same keys.
 */
#include "core/src/history/content_upload_progress.h"

#include <algorithm>

#include "core/src/history/history_field_readers.h"
#include "core/src/history/history_record_fields.h"
#include "core/src/history/pretty_json_stream.h"
#include "core/src/util/json_qt.h"

namespace orvane {

void ContentUploadProgress::markUploaded(ContentTextKind kind, qint64 revision) {
  uploadedTextKinds.insert(toWireName(kind));
  // Taking the maximum keeps the number from going back: if revision 3 is recorded and 2 is
  // reported afterwards, it stays 3. For the other kinds the revision argument is ignored.
  if (kind == ContentTextKind::userEdited)
    uploadedEditRevision = std::max(uploadedEditRevision, revision);
}

// Leaves audioTranscodeFailures as it is, so that count carries over to the new round while
// attempts starts again from 0.
void ContentUploadProgress::reenqueueForNewEdit() {
  state = ContentUploadState::pending;
  attempts = 0;
  lastError.clear();
}

nlohmann::json ContentUploadProgress::toJson() const {
  nlohmann::json kinds = nlohmann::json::array();
  for (const QString& kind : uploadedTextKinds)
    kinds.push_back(kind);
  nlohmann::json json = {{"state", toWireName(state)},
                         {"uploadedTextKinds", std::move(kinds)},
                         {"uploadedEditRevision", uploadedEditRevision},
                         {"attempts", attempts},
                         {"audioTranscodeFailures", audioTranscodeFailures},
                         {"lastError", lastError}};
  if (serverItemID)
    json["serverItemID"] = *serverItemID;
  if (serverAudioFileID)
    json["serverAudioFileID"] = *serverAudioFileID;
  return json;
}

// Keys follow alphabetical order, as in an object made by toJson; the optional server ids
// therefore stand in the middle, audio file before item.
void ContentUploadProgress::writeJson(PrettyJsonStream& out) const {
  out.beginObject();
  out.key("attempts");
  out.integer(attempts);
  out.key("audioTranscodeFailures");
  out.integer(audioTranscodeFailures);
  out.key("lastError");
  out.text(lastError);
  if (serverAudioFileID) {
    out.key("serverAudioFileID");
    out.text(*serverAudioFileID);
  }
  if (serverItemID) {
    out.key("serverItemID");
    out.text(*serverItemID);
  }
  out.key("state");
  out.text(toWireName(state));
  out.key("uploadedEditRevision");
  out.integer(uploadedEditRevision);
  out.key("uploadedTextKinds");
  out.beginList();
  for (const QString& kind : uploadedTextKinds)
    out.text(kind);
  // The first end() closes the list of kinds, the second the whole object.
  out.end();
  out.end();
}

ContentUploadProgress ContentUploadProgress::fromJson(const nlohmann::json& map) {
  return fromFields(ContentUploadFields::of(map));
}

ContentUploadProgress ContentUploadProgress::fromFields(ContentUploadFields fields) {
  ContentUploadProgress progress;
  // Without a state the member's own default, pending, stands; an unknown name is turned into
  // pending explicitly.
  if (fields.state)
    progress.state =
        contentUploadStateFromWire(*fields.state).value_or(ContentUploadState::pending);
  // The parameter is held by value, so its strings can be moved out; a moved member must not be
  // read again further down.
  progress.serverItemID = std::move(fields.serverItemID);
  progress.serverAudioFileID = std::move(fields.serverAudioFileID);
  progress.uploadedTextKinds = UploadedTextKinds(std::move(fields.uploadedTextKinds));
  progress.uploadedEditRevision = fields.uploadedEditRevision.value_or(0);
  progress.attempts = fields.attempts.value_or(0);
  progress.audioTranscodeFailures = fields.audioTranscodeFailures.value_or(0);
  progress.lastError = std::move(fields.lastError).value_or(QString());
  return progress;
}

QString ContentUploadProgress::toString() const {
  return QStringLiteral("ContentUploadProgress(") + toWireName(state) +
         QStringLiteral(", attempts ") + QString::number(attempts) + u')';
}

// Reports an unknown name as none and leaves the fallback to the caller, as fromFields does with
// pending.
std::optional<ContentUploadState> contentUploadStateFromWire(const QString& text) {
  return fromWireName<ContentUploadState>(text);
}

}  // namespace orvane
