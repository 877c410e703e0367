#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include "core/src/history/history_time.h"
#include "core/src/history/history_uuid.h"
#include "core/src/util/instant.h"

namespace orvane {

// One of the user's terms (a name, a piece of jargon) that recognition takes as a hot word
// and polishing protects.
struct VocabularyTerm {
  // The time is kept in whole seconds, also when built in code.
  VocabularyTerm(QString term, Instant createdAt, QString id = newUuid())
      : id(std::move(id)), term(std::move(term)), createdAt(truncateToSeconds(createdAt)) {}

  QString id;
  QString term;
  Instant createdAt;

  bool operator==(const VocabularyTerm&) const = default;

  // {"createdAt", "id", "term"}.
  nlohmann::json toJson() const;
  // "id" optional (normalised; a new one when absent or not text), "term" required text (not
  // trimmed), "createdAt" required, strict. Throws HistoryDecodeException, also for an entry
  // that is not an object.
  static VocabularyTerm fromJson(const nlohmann::json& map);

  // "VocabularyTerm(<term>)".
  QString toString() const { return QStringLiteral("VocabularyTerm(") + term + u')'; }
};

}  // namespace orvane
