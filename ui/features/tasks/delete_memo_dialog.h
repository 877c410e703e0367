#pragma once

#include <QDialog>

#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

class OrvanePrimaryButton;
class OrvaneSecondaryButton;
class Theme;

// Asks whether to delete a memo: Delete accepts, Cancel rejects; closing it any other way
// rejects too (and so deletes nothing).
class DeleteMemoDialog : public QDialog {
  Q_OBJECT

 public:
  DeleteMemoDialog(const Theme& theme, const AppL10n& l10n, QWidget* parent = nullptr);

  OrvaneSecondaryButton* cancelButton() const { return cancel_; }
  OrvanePrimaryButton* deleteButton() const { return delete_; }

 private:
  OrvaneSecondaryButton* cancel_;
  OrvanePrimaryButton* delete_;
};

// The dialog chrome of the tasks screens: the `panel` colour behind everything.
void styleMemoDialog(QDialog& dialog, const Theme& theme);

}  // namespace orvane
