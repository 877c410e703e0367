/*
 * Works out what may be added to a term list and which terms count in recognition, without keeping
 * any state. The text typed is trimmed by draftOf first, and canAdd then expects that trimmed
 * draft together with the current terms. The rare-character check is separate and takes its
 * encoding test from the caller.
 */
#include "ui/features/vocabulary/vocabulary_rules.h"

#include <array>
#include <utility>

#include "core/src/meeting/meeting_keyterm_limits.h"
#include "core/src/text/code_points.h"
#include "core/src/text/text_trimming.h"

namespace orvane::vocabulary_rules {

namespace {

constexpr std::array<std::pair<char32_t, char32_t>, 5> kIdeographRanges{{
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xF900, 0xFAFF},
    {0x20000, 0x2FA1F},
    {0x30000, 0x323AF},
}};

}  // namespace

QString draftOf(const QString& fieldText) {
  return trimWhitespaceAndNewlines(fieldText);
}

bool isFull(const QList<VocabularyTerm>& terms) {
  return terms.size() >= kFullAt;
}

// Neither side is trimmed here: "API" matches a stored "api", but a draft with a trailing space
// would not.
bool isDuplicate(const QList<VocabularyTerm>& terms, const QString& draft) {
  const QString lowered = draft.toLower();
  for (const VocabularyTerm& term : terms)
    if (term.term.toLower() == lowered)
      return true;
  return false;
}

bool canAdd(const QList<VocabularyTerm>& terms, const QString& draft) {
  return !draft.isEmpty() && !isDuplicate(terms, draft) && !isFull(terms);
}

qsizetype activeKeytermCount(const QList<VocabularyTerm>& terms) {
  return meeting_keyterm_limits::vocabularyKeyterms(terms).size();
}

HotwordActivationState activationStateFor(qsizetype activeCount) {
  return activeCount > 0 ? HotwordActivationState::active : HotwordActivationState::inactive;
}

bool isCjkIdeograph(char32_t c) {
  for (const auto& [first, last] : kIdeographRanges)
    if (c >= first && c <= last)
      return true;
  return false;
}

bool termHasRareCharacters(const QString& term,
                           const std::function<bool(const QString&)>& isEncodable) {
  return !code_points::all(term, [&](char32_t c) {
    if (!isCjkIdeograph(c))
      return true;
    // The code point goes through UCS-4 because those from 0x20000 up need two UTF-16 units in a
    // QString, and the test must get both together.
    const char32_t one[] = {c};
    return isEncodable(QString::fromUcs4(one, 1));
  });
}

}  // namespace orvane::vocabulary_rules
