#pragma once

#include <QString>
#include <QtGlobal>

namespace orvane {

// A protected vocabulary term ready for matching: its trimmed text and its length in grapheme
// clusters.
struct CleanedProtectedTerm {
  QString text;
  qsizetype length = 0;

  QString toString() const;

  bool operator==(const CleanedProtectedTerm&) const = default;
};

}  // namespace orvane
