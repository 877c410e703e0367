#pragma once

#include <functional>

#include "ui/features/onboarding/guide_parts.h"
#include "ui/features/onboarding/permission_rows.h"

namespace orvane {

class GuideButton;
class GuideGlyphTile;
class SymbolIcon;

// What the panel's buttons do: ask for or open a permission, run the notification action, and
// read the statuses again.
struct PermissionPanelActions {
  std::function<void(PermissionKind)> request;
  std::function<void()> manageNotifications;
  std::function<void()> recheck;
};

// A status dot and its label, in the badge's colour.
class PermissionBadgeView : public ThemedWidget {
  Q_OBJECT

 public:
  explicit PermissionBadgeView(const Theme& theme, QWidget* parent = nullptr);

  void apply(PermissionBadge badge, const QString& label);
  PermissionBadge badge() const { return badge_; }
  const QString& label() const { return label_; }
  QColor color() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PermissionBadge badge_ = PermissionBadge::notSet;
  QString label_;
};

// The permission step: each permission with its badge and, while it needs the user, the
// button that grants it; below, how far the setup is and Check Again. It keeps no state: the
// page applies every coordinator state to it.
class PermissionSetupPanel : public GuideStepView {
  Q_OBJECT

 public:
  PermissionSetupPanel(const Theme& theme, PermissionPanelActions actions,
                       QWidget* parent = nullptr);

  void refresh(const GuideInputs& inputs) override;
  const QList<PermissionRow>& rows() const { return rows_; }
  GuideLabel* footerText() const { return footerText_; }
  SymbolIcon* footerIcon() const { return footerIcon_; }
  GuideButton* recheckButton() const { return recheck_; }

 private:
  void rebuildRows(const AppL10n& l10n);

  PermissionPanelActions actions_;
  GuideLabel* title_;
  GuideLabel* description_;
  QWidget* rowsBox_;
  QList<PermissionRow> rows_;
  std::optional<QString> rowsLanguage_;
  SymbolIcon* footerIcon_;
  GuideLabel* footerText_;
  GuideButton* recheck_;
};

}  // namespace orvane
