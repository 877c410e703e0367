#pragma once

#include <QString>

namespace orvane {

// What the history's writer did about another program's writes to "history.json", for the
// person to be told.
struct HistoryOutsideWrite {
  enum class Kind {
    // The file that program left held records the list lacks: it was copied aside to
    // `copyPath` before the list went over it.
    copiedAside,
    // That program keeps writing the file: its writes are no longer answered with the list
    // until the history changes here (said once).
    keepsWriting,
  };

  Kind kind = Kind::copiedAside;
  QString copyPath;

  bool operator==(const HistoryOutsideWrite&) const = default;
};

}  // namespace orvane
