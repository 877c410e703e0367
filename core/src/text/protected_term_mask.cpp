/*
 * Swaps protected terms for private-use characters and later puts the original spelling back. The
 * constructor cleans the terms, matches them without regard to case against the text's grapheme
 * clusters from left to right, and records what each placeholder replaced. restore looks those
 * records up in a text that may have been edited in between, so it must be called on the same
 * mask, or a copy of it.
 */
#include "core/src/text/protected_term_mask.h"

#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

#include "core/src/text/graphemes.h"
#include "core/src/text/text_trimming.h"

namespace orvane {

namespace {

// The range holds 6400 code points, each a single UTF-16 unit; restore relies on that when it goes
// unit by unit.
constexpr char32_t kFirstPlaceholder = 0xE000;
constexpr char32_t kLastPlaceholder = 0xF8FF;

// Hands out private-use code points that do not occur in the text.
class PlaceholderSource {
 public:
  // Marks the private-use characters the text already has, so that restore cannot confuse them
  // with placeholders.
  explicit PlaceholderSource(const QString& text)
      : used_(kLastPlaceholder - kFirstPlaceholder + 1, false) {
    // Placeholders are BMP code points, so every UTF-16 unit in the range is one of them.
    for (const QChar unit : text) {
      const char32_t c = unit.unicode();
      if (c >= kFirstPlaceholder && c <= kLastPlaceholder)
        used_[c - kFirstPlaceholder] = true;
    }
  }

  // The candidate only moves forward, so no code point is handed out twice. A text that contains
  // U+E000 gets U+E001 first; once the range is used up the result is empty.
  std::optional<char32_t> next() {
    while (candidate_ <= kLastPlaceholder && used_[candidate_ - kFirstPlaceholder])
      ++candidate_;
    if (candidate_ > kLastPlaceholder)
      return std::nullopt;
    return candidate_++;
  }

 private:
  std::vector<bool> used_;
  char32_t candidate_ = kFirstPlaceholder;
};

// A cleaned term in lower case, for matching against lower-cased clusters.
struct MatchTerm {
  QString lowered;
  // Counted before lower-casing, just as the text is split before lower-casing, so both sides are
  // measured alike.
  qsizetype clusters = 0;
};

}  // namespace

QString CleanedProtectedTerm::toString() const {
  return QStringLiteral("CleanedProtectedTerm(") + text + QStringLiteral(", ") +
         QString::number(length) + u')';
}

QList<CleanedProtectedTerm> ProtectedTermMask::cleanedTerms(const QStringList& terms) {
  QList<CleanedProtectedTerm> cleaned;
  QSet<QString> seen;
  for (const QString& term : terms) {
    QString trimmed = trimWhitespaceAndNewlines(term);
    if (trimmed.isEmpty())
      continue;
    const QString lowered = trimmed.toLower();
    // Duplicates are found without regard to case and the first spelling is kept: "Foo" and " foo
    // " leave only "Foo".
    if (seen.contains(lowered))
      continue;
    seen.insert(lowered);
    const qsizetype length = Graphemes::count(trimmed);
    cleaned.append(CleanedProtectedTerm{std::move(trimmed), length});
  }
  // Longest first, so the matching loop tries "foo bar" before "foo". The stable sort keeps the
  // given order among terms of equal length.
  std::stable_sort(cleaned.begin(), cleaned.end(),
                   [](const CleanedProtectedTerm& a, const CleanedProtectedTerm& b) {
                     return a.length > b.length;
                   });
  return cleaned;
}

// Has no placeholders, so restore returns its input unchanged.
ProtectedTermMask ProtectedTermMask::identity(QString text) {
  ProtectedTermMask mask;
  mask.maskedText_ = std::move(text);
  return mask;
}

ProtectedTermMask::ProtectedTermMask(const QString& text, const QStringList& terms) {
  const QList<CleanedProtectedTerm> cleaned = cleanedTerms(terms);
  if (cleaned.isEmpty() || text.isEmpty()) {
    maskedText_ = text;
    return;
  }
  QList<MatchTerm> matchTerms;
  matchTerms.reserve(cleaned.size());
  for (const CleanedProtectedTerm& term : cleaned)
    matchTerms.append(MatchTerm{term.text.toLower(), term.length});

  PlaceholderSource placeholders(text);
  // Matching by cluster keeps a term from ending inside a character: "e" does not match an "e"
  // that carries a combining accent.
  const QStringList clusters = Graphemes::split(text);
  QStringList lowered;
  lowered.reserve(clusters.size());
  for (const QString& cluster : clusters)
    lowered.append(cluster.toLower());

  // Whether the clusters from `start`, `count` of them, spell `term` in lower case.
  const auto matchesAt = [&](qsizetype start, const MatchTerm& term) {
    if (start + term.clusters > clusters.size())
      return false;
    qsizetype offset = 0;
    for (qsizetype k = 0; k < term.clusters; ++k) {
      const QString& piece = lowered[start + k];
      // Each piece must continue the term exactly where the last one ended, so `offset` stays
      // within the term and slicing is valid. For "foo" it runs 1, 2, 3.
      if (!QStringView(term.lowered).sliced(offset).startsWith(piece))
        return false;
      offset += piece.size();
    }
    return offset == term.lowered.size();
  };

  maskedText_.reserve(text.size());
  qsizetype i = 0;
  while (i < clusters.size()) {
    const MatchTerm* found = nullptr;
    // The terms are sorted by length, so the first hit is also the longest.
    for (const MatchTerm& term : matchTerms) {
      if (matchesAt(i, term)) {
        found = &term;
        break;
      }
    }
    if (found == nullptr) {
      maskedText_ += clusters[i];
      ++i;
      continue;
    }
    // Taken from the text, not from the term, so the writer's capitals survive: "FOO" matched by
    // "foo" is restored as "FOO".
    QString original;
    for (qsizetype k = 0; k < found->clusters; ++k)
      original += clusters[i + k];
    // Every occurrence gets its own placeholder, since its spelling may differ from the others.
    // When none is left, the term stays in the text unmasked.
    if (const std::optional<char32_t> placeholder = placeholders.next()) {
      maskedText_ += QChar(static_cast<char16_t>(*placeholder));
      placeholders_.insert(*placeholder, std::move(original));
    } else {
      maskedText_ += original;
    }
    // Skips the whole match, so matches cannot overlap.
    i += found->clusters;
  }
}

QString ProtectedTermMask::restore(const QString& text) const {
  if (placeholders_.isEmpty() || text.isEmpty())
    return text;
  QString restored;
  restored.reserve(text.size());
  for (const QChar unit : text) {
    const char32_t c = unit.unicode();
    if (c >= kFirstPlaceholder && c <= kLastPlaceholder) {
      // A placeholder that occurs twice is restored twice, and a private-use character without a
      // record passes through as it is.
      const auto it = placeholders_.constFind(c);
      if (it != placeholders_.constEnd()) {
        restored += *it;
        continue;
      }
    }
    restored += unit;
  }
  return restored;
}

}  // namespace orvane
