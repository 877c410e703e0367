#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "core/src/text/cleaned_protected_term.h"

namespace orvane {

// Hides the user's protected terms from the clean-up rules: every occurrence becomes one
// private-use character that no rule touches, and `restore` puts the original spelling back.
class ProtectedTermMask {
 public:
  ProtectedTermMask(const QString& text, const QStringList& terms);
  static ProtectedTermMask identity(QString text);

  // Trimmed, de-duplicated ignoring case (first spelling wins), longest first (stable).
  static QList<CleanedProtectedTerm> cleanedTerms(const QStringList& terms);

  const QString& maskedText() const { return maskedText_; }
  // Placeholder code point -> the text it replaced, as spelled in the input.
  const QMap<char32_t, QString>& placeholders() const { return placeholders_; }

  // Replaces every placeholder in `text` by its text; a removed placeholder stays removed, a
  // duplicated one comes back twice.
  QString restore(const QString& text) const;

  bool operator==(const ProtectedTermMask&) const = default;

 private:
  ProtectedTermMask() = default;

  QString maskedText_;
  QMap<char32_t, QString> placeholders_;
};

}  // namespace orvane
