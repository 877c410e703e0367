#pragma once

#include <QCoroTask>
#include <QDialog>

#include "ui/kit/l10n/app_l10n.h"
#include "ui/shell/unsaved_history_choice.h"

namespace orvane {

class OrvanePrimaryButton;
class OrvaneSecondaryButton;
class Theme;

// Asked when the person quits while the history could not be saved: why (the disk is full, the
// folder refused), with Retry and Quit Anyway. Closing it any other way keeps Orvane running.
class UnsavedHistoryDialog : public QDialog {
  Q_OBJECT

 public:
  // The dialog's result codes beside Rejected (stay).
  static constexpr int kRetry = 1;
  static constexpr int kQuitAnyway = 2;

  UnsavedHistoryDialog(const Theme& theme, const AppL10n& l10n, const LocalizedMessage& reason,
                       QWidget* parent = nullptr);

  OrvanePrimaryButton* retryButton() const { return retry_; }
  OrvaneSecondaryButton* quitAnywayButton() const { return quitAnyway_; }

 private:
  OrvanePrimaryButton* retry_;
  OrvaneSecondaryButton* quitAnyway_;
};

// Shows the dialog in front of everything (the main window may be hidden) and answers the
// person's choice.
QCoro::Task<UnsavedHistoryChoice> askAboutUnsavedHistory(const Theme& theme, AppL10n l10n,
                                                         LocalizedMessage reason);

}  // namespace orvane
