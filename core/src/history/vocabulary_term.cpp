/*
 * Converts a vocabulary term to and from its JSON object. Only the id may be missing; the term and
 * its creation date are required.
 */
#include "core/src/history/vocabulary_term.h"

#include "core/src/api/rfc3339.h"
#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_field_readers.h"
#include "core/src/util/json_qt.h"

namespace orvane {

nlohmann::json VocabularyTerm::toJson() const {
  return {{"createdAt", formatRfc3339(createdAt)}, {"id", id}, {"term", term}};
}

VocabularyTerm VocabularyTerm::fromJson(const nlohmann::json& map) {
  if (!map.is_object())
    throw HistoryDecodeException(QStringLiteral("vocabulary entry is not an object"));
  // The members are read one after another, so with several bad ones the first decides the
  // message.
  const std::optional<QString> storedId = optionalString(map, "id");
  QString term = requireString(map, "term");
  const Instant createdAt = requireDate(map, "createdAt");
  // An entry without an id gets a new one at each load until a save stores it.
  return VocabularyTerm(std::move(term), createdAt,
                        storedId ? normalizeUuid(*storedId) : newUuid());
}

}  // namespace orvane
