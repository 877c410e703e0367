#pragma once

#include <QString>
#include <optional>

#include "core/src/orchestration/toast_center.h"
#include "core/src/util/localized_message.h"

namespace orvane {

// Tells the person in the main window that the history is not saved (why, and that it is
// saved as soon as it can be), and once it is saved again that it is.
class HistorySaveNotice {
 public:
  // A standing trouble stays in view long enough to be read on coming back to the window.
  static constexpr Millis kTroubleDisplayTime{60'000};

  explicit HistorySaveNotice(ToastCenter& toasts) : toasts_(toasts) {}

  // The history's save trouble as it is now (none: everything is saved).
  void update(const std::optional<LocalizedMessage>& trouble);

 private:
  ToastCenter& toasts_;
  QString shown_;
  std::optional<LocalizedMessage> last_;
};

}  // namespace orvane
