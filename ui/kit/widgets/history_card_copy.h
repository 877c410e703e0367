#pragma once

#include <QString>

namespace orvane {

// The four texts of one record card, prepared by the history screens.
struct HistoryCardCopy {
  QString title;
  QString summary;
  QString meta;
  QString deleteLabel;  // the delete button's tool tip and accessibility label

  bool operator==(const HistoryCardCopy&) const = default;
};

}  // namespace orvane
