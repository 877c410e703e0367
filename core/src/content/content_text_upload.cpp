/*
 * Works out which texts a record has to upload and whether that is done. textsToUpload() builds
 * the list, isTextUploaded() checks one text against the stored progress, and
 * hasUploadedEveryText() joins the two. The list is rebuilt on each call, so a newer edit makes a
 * finished record unfinished again.
 */
#include "core/src/content/content_text_upload.h"

#include <algorithm>

namespace orvane {

QString ContentTextUpload::toString() const {
  return QStringLiteral("ContentTextUpload(") + toWireName(kind) + QStringLiteral(" r") +
         QString::number(revision) + u')';
}

QList<ContentTextUpload> textsToUpload(const ContentUploadRecord& record) {
  QList<ContentTextUpload> texts;
  const auto convention = record.charCountConvention;
  // A blank raw transcript is replaced by the cleaned one, which then also goes out as asrRaw.
  QString recognised = record.rawTranscript.trimmed();
  if (recognised.isEmpty())
    recognised = record.cleanedTranscript.trimmed();
  if (!recognised.isEmpty())
    texts.append({ContentTextKind::asrRaw, 1, recognised, std::nullopt, std::nullopt, convention});
  // Compared with the text chosen above, so a polished text that changes nothing is left out.
  const QString polished = record.optimizedText.trimmed();
  if (!polished.isEmpty() && polished != recognised)
    texts.append({ContentTextKind::polished, 1, polished, std::nullopt, std::nullopt, convention});

  // Sorts a copy because the record is const; edits with equal revisions keep their stored order.
  QList<ContentEditRevision> edits = record.edits;
  std::stable_sort(edits.begin(), edits.end(),
                   [](const auto& a, const auto& b) { return a.revision < b.revision; });
  for (const ContentEditRevision& edit : edits)
    texts.append({ContentTextKind::userEdited, edit.revision, edit.text, edit.editLatencyMS,
                  edit.source, convention});
  return texts;
}

bool isTextUploaded(const ContentUploadProgress& progress, const ContentTextUpload& text) {
  // Edits are tracked by one highest revision: progress 3 covers 1 to 3 but not 4. Recording 3
  // before 2 was sent would count 2 as uploaded.
  if (text.kind == ContentTextKind::userEdited)
    return progress.uploadedEditRevision >= text.revision;
  return progress.uploadedTextKinds.contains(toWireName(text.kind));
}

bool hasUploadedEveryText(const ContentUploadRecord& record) {
  const QList<ContentTextUpload> texts = textsToUpload(record);
  // all_of is true for an empty list, so a record without texts counts as fully uploaded.
  return std::all_of(texts.begin(), texts.end(), [&record](const ContentTextUpload& text) {
    return isTextUploaded(record.upload, text);
  });
}

}  // namespace orvane
