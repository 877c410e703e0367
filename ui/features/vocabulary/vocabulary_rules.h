#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "core/src/history/vocabulary_term.h"

// What the vocabulary sheet derives from the terms and the field's text, as pure functions.
namespace orvane::vocabulary_rules {

// The list counts as full at this many terms; Return may still add beyond it.
inline constexpr qsizetype kFullAt = 10;
// The field takes at most this many characters.
inline constexpr int kMaxTermLength = 24;

// Whether hot words are in effect.
enum class HotwordActivationState { inactive, active };

// The field's text with Unicode white space trimmed from both ends.
QString draftOf(const QString& fieldText);
bool isFull(const QList<VocabularyTerm>& terms);
// Some term equals the draft when both are lower-cased.
bool isDuplicate(const QList<VocabularyTerm>& terms, const QString& draft);
// The Add button acts: a draft that is neither empty nor a duplicate, and a list not full.
bool canAdd(const QList<VocabularyTerm>& terms, const QString& draft);

// How many of the terms recognition really uses: the key terms taken from them (newest first,
// blank ones dropped, each cut to 30 characters, duplicates dropped, at most 10).
qsizetype activeKeytermCount(const QList<VocabularyTerm>& terms);
HotwordActivationState activationStateFor(qsizetype activeCount);

// Whether the term holds a CJK ideograph that the encodability test refuses: each ideograph is
// tested alone, in code-point order; other characters are never tested.
bool termHasRareCharacters(const QString& term,
                           const std::function<bool(const QString&)>& isEncodable);
// A code point of the CJK ideograph blocks (the unified ones, their extensions and the
// compatibility ideographs).
bool isCjkIdeograph(char32_t c);

}  // namespace orvane::vocabulary_rules
