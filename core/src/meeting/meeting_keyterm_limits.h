#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

#include "core/src/history/vocabulary_term.h"

namespace orvane::meeting_keyterm_limits {

inline constexpr qsizetype kMaxTerms = 10;
inline constexpr qsizetype kMaxCodePoints = 30;

// `text` trimmed of Unicode white space at both ends and cut to its first 30 code points.
QString boundedTerm(const QString& text);

// At most 10 distinct key terms for a recognition request, from the most recently changed items
// first (items of equal date keep their order). Blank texts are skipped; texts are trimmed and
// cut to 30 code points before they are compared.
template <typename Item, typename TextOf, typename DateOf>
QStringList keytermsFrom(const QList<Item>& items, TextOf textOf, DateOf dateOf) {
  std::vector<const Item*> sorted;
  sorted.reserve(static_cast<std::size_t>(items.size()));
  for (const Item& item : items)
    sorted.push_back(&item);
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Item* a, const Item* b) {
    return std::invoke(dateOf, *a) > std::invoke(dateOf, *b);
  });
  QStringList terms;
  for (const Item* item : sorted) {
    const QString term = boundedTerm(std::invoke(textOf, *item));
    if (term.isEmpty() || terms.contains(term))
      continue;
    terms.append(term);
    if (terms.size() == kMaxTerms)
      break;
  }
  return terms;
}

// The key terms every recording's recognition is given (dictation, quick capture, meetings and
// their retries): the vocabulary's terms through the limits above, newest first.
QStringList vocabularyKeyterms(const QList<VocabularyTerm>& vocabulary);

}  // namespace orvane::meeting_keyterm_limits
