#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace orvane {

// Decides whether a polished answer in the terminal scene may be pasted into a terminal: one
// bare command line that does only what the user said. A rejection is a stable reason code.
class TerminalCommandGuard {
 public:
  // The answer the service gives when it needs a detail the user did not say.
  static constexpr auto clarificationMarker = "LUMETH_NEEDS_CLARIFICATION";

  // Trims both texts and applies the string rules; a pass is logged (no syntax check is run).
  QCoro::Task<std::optional<QString>> rejectionReason(QString answer, QString source) const;

  static std::optional<QString> stringRuleRejectionReason(const QString& answer,
                                                          const QString& source);
};

}  // namespace orvane
