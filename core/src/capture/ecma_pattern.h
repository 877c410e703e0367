#pragma once

#include <QRegularExpression>
#include <QString>

namespace orvane {

// A QRegularExpression with the semantics of an ECMAScript pattern without the Unicode flag,
// as the phrase rules were written: `\d` and `\b` stay ASCII (PCRE's default), while `\s` is
// widened to ECMAScript's white space (no-break, ideographic and other Unicode spaces).
QRegularExpression ecmaPattern(const QString& pattern, bool anyCase = false);

// Trims ECMAScript white space from both ends (String.prototype.trim).
QString ecmaTrim(const QString& text);

}  // namespace orvane
