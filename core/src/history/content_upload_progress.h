#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/history/content_text_kind.h"
#include "core/src/history/content_upload_state.h"
#include "core/src/history/uploaded_text_kinds.h"

namespace orvane {

class PrettyJsonStream;
struct ContentUploadFields;

// Where the consented content upload of one record stands. The upload layer changes it
// through the history controller, which stores the changed record.
struct ContentUploadProgress {
  ContentUploadState state = ContentUploadState::pending;
  std::optional<QString> serverItemID;
  std::optional<QString> serverAudioFileID;
  UploadedTextKinds uploadedTextKinds;  // wire names of ContentTextKind
  qint64 uploadedEditRevision = 0;
  qint64 attempts = 0;
  qint64 audioTranscodeFailures = 0;
  QString lastError;

  bool operator==(const ContentUploadProgress&) const = default;

  // Adds the kind; for `userEdited` also raises uploadedEditRevision to `revision`.
  void markUploaded(ContentTextKind kind, qint64 revision);
  // A new user edit: back to `pending` with no attempts and no error; what was uploaded stays.
  void reenqueueForNewEdit();

  // {"state", "serverItemID" and "serverAudioFileID" (only when set), "uploadedTextKinds"
  // (sorted), "uploadedEditRevision", "attempts", "audioTranscodeFailures", "lastError"}.
  nlohmann::json toJson() const;
  // The same object written straight to `out`.
  void writeJson(PrettyJsonStream& out) const;
  // Tolerant throughout: an unknown or absent state is `pending`, only text elements of
  // "uploadedTextKinds" are taken, absent counters are 0. Never throws.
  static ContentUploadProgress fromJson(const nlohmann::json& map);
  // The same reading of members already taken from the object.
  static ContentUploadProgress fromFields(ContentUploadFields fields);

  // "ContentUploadProgress(<state>, attempts <n>)".
  QString toString() const;
};

// The state of that name, or none.
std::optional<ContentUploadState> contentUploadStateFromWire(const QString& text);

}  // namespace orvane
