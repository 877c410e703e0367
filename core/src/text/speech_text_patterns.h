#pragma once

#include <QString>

// Character classes shared by the clean-up rules' patterns (PCRE syntax, inside "[...]").
namespace orvane::speech_text_patterns {

// Unicode White_Space, which the rules mean by "\s".
inline QString space() {
  return QStringLiteral(
      R"(\t\n\x{0B}\f\r \x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000})");
}

// Line terminators, which "." never matches.
inline QString lineTerminators() {
  return QStringLiteral(R"(\n\r\x{2028}\x{2029})");
}

// Segment separators: clause and sentence ends and the line feed.
inline QString segmentSeparators() {
  return QStringLiteral(R"(，。！？；、,.!?;\n)");
}

}  // namespace orvane::speech_text_patterns
