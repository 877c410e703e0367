#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "core/src/content/content_char_count_convention.h"
#include "core/src/content/content_upload_record.h"
#include "core/src/history/content_edit_source.h"
#include "core/src/history/content_text_kind.h"

namespace orvane {

// One text of a record to send to the service.
struct ContentTextUpload {
  ContentTextKind kind = ContentTextKind::asrRaw;
  qint64 revision = 1;
  QString text;
  std::optional<qint64> editLatencyMs;
  std::optional<ContentEditSource> editSource;
  ContentCharCountConvention charCountConvention = ContentCharCountConvention::graphemes;

  bool operator==(const ContentTextUpload&) const = default;

  // "ContentTextUpload(<kind wire name> r<revision>)".
  QString toString() const;
};

// The record's texts in sending order: the recognised text (raw transcript, else the cleaned
// transcript, trimmed) as asr_raw; the polished text when it differs from it; then the user's
// edits by ascending revision, untrimmed.
QList<ContentTextUpload> textsToUpload(const ContentUploadRecord& record);

// Whether `progress` already covers `text`.
bool isTextUploaded(const ContentUploadProgress& progress, const ContentTextUpload& text);

// True when the record's progress covers every text of textsToUpload (so also with no texts).
bool hasUploadedEveryText(const ContentUploadRecord& record);

}  // namespace orvane
