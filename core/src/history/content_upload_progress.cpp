#include "core/src/history/content_upload_progress.h"

#include <algorithm>

#include "core/src/history/history_field_readers.h"
#include "core/src/util/json_qt.h"

namespace orvane {

void ContentUploadProgress::markUploaded(ContentTextKind kind, qint64 revision) {
  uploadedTextKinds.insert(toWireName(kind));
  if (kind == ContentTextKind::userEdited)
    uploadedEditRevision = std::max(uploadedEditRevision, revision);
}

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

ContentUploadProgress ContentUploadProgress::fromJson(const nlohmann::json& map) {
  ContentUploadProgress progress;
  if (const auto state = optionalString(map, "state"))
    progress.state = contentUploadStateFromWire(*state).value_or(ContentUploadState::pending);
  progress.serverItemID = optionalString(map, "serverItemID");
  progress.serverAudioFileID = optionalString(map, "serverAudioFileID");
  if (const nlohmann::json* kinds = optionalList(map, "uploadedTextKinds")) {
    for (const nlohmann::json& kind : *kinds) {
      if (auto text = jsonText(kind))
        progress.uploadedTextKinds.insert(*std::move(text));
    }
  }
  progress.uploadedEditRevision = optionalInt(map, "uploadedEditRevision").value_or(0);
  progress.attempts = optionalInt(map, "attempts").value_or(0);
  progress.audioTranscodeFailures = optionalInt(map, "audioTranscodeFailures").value_or(0);
  progress.lastError = optionalString(map, "lastError").value_or(QString());
  return progress;
}

QString ContentUploadProgress::toString() const {
  return QStringLiteral("ContentUploadProgress(") + toWireName(state) +
         QStringLiteral(", attempts ") + QString::number(attempts) + u')';
}

std::optional<ContentUploadState> contentUploadStateFromWire(const QString& text) {
  return fromWireName<ContentUploadState>(text);
}

}  // namespace orvane
