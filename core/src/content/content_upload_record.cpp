/*
 * Writes a record as JSON, with its edits and upload progress nested through their own toJson(),
 * and as a short text.
 */
#include "core/src/content/content_upload_record.h"

#include "core/src/api/rfc3339.h"
#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::json ContentUploadRecord::toJson() const {
  // Created explicitly as an array, so a record without edits gives [] and not null, the value of
  // a default json.
  nlohmann::json editList = nlohmann::json::array();
  for (const ContentEditRevision& edit : edits)
    editList.push_back(edit.toJson());
  return {
      {"id", id},
      {"collectedAt", formatRfc3339(collectedAt)},
      {"mode", toWireName(mode)},
      {"rawTranscript", rawTranscript},
      {"optimizedText", optimizedText},
      {"cleanedTranscript", cleanedTranscript},
      {"audioFilePath", audioFilePath},
      {"edits", editList},
      {"upload", upload.toJson()},
      {"charCountConvention", toWireName(charCountConvention)},
  };
}

QString ContentUploadRecord::toString() const {
  // Holds the id, mode and state but no transcript.
  return QStringLiteral("ContentUploadRecord(") + id + QStringLiteral(", ") + toWireName(mode) +
         QStringLiteral(", ") + toWireName(upload.state) + u')';
}

}  // namespace orvane
