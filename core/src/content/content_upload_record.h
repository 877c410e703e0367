#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

#include "core/src/content/content_char_count_convention.h"
#include "core/src/history/content_edit_revision.h"
#include "core/src/history/content_upload_progress.h"
#include "core/src/ports/port_enums.h"
#include "core/src/util/instant.h"

namespace orvane {

// What the content upload queue sees of one history record.
struct ContentUploadRecord {
  QString id;
  Instant collectedAt{};
  RecordingMode mode = RecordingMode::singleSpeaker;
  QString rawTranscript;
  QString optimizedText;
  QString cleanedTranscript;
  QString audioFilePath;  // possibly empty
  QList<ContentEditRevision> edits;
  ContentUploadProgress upload;
  ContentCharCountConvention charCountConvention = ContentCharCountConvention::graphemes;

  bool operator==(const ContentUploadRecord&) const = default;

  nlohmann::json toJson() const;
  // "ContentUploadRecord(<id>, <mode>, <upload state>)".
  QString toString() const;
};

}  // namespace orvane
