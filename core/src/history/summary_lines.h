#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// The lines of a minutes summary: split at CR LF and at any one of LF, VT, FF, CR, NEL,
// U+2028 and U+2029.
QStringList splitSummaryLines(const QString& text);

// A summary line without its list decoration: spaces, tabs, "-", "•", "*", digits, ".", "、",
// ":" and "：" stripped from both ends, then white space trimmed ("1. 会议背景" -> "会议背景").
QString stripListDecoration(const QString& line);

// True when the line ends with a colon (":" or "："), as a heading does.
bool endsWithColon(const QString& line);

}  // namespace orvane
