#pragma once

#include <QMap>

#include "core/src/settings/nav_section.h"
#include "ui/kit/widgets/themed_widget.h"

class QScrollArea;

namespace orvane {

class AppContext;
class BrandIcon;
class RecordingStatusPill;
class SidebarAccountRow;
class SidebarRow;
class SidebarSeparator;
class SidebarThemeButton;
class TextBlockView;

// The main window's left column: the brand block with the recording status, the workspace and
// system sections, and the footer with the account row and the theme button. It follows the
// coordinator state, the interface language, the appearance, the account and the updater, and
// changes its rows in place.
class SidebarView : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kBrandHeight = 48;
  static constexpr qreal kRadius = 20;

  SidebarView(const Theme& theme, AppContext& context, QWidget* parent = nullptr);

  SidebarRow* row(NavSection section) const { return rows_.value(section); }
  RecordingStatusPill* pill() const { return pill_; }
  SidebarAccountRow* accountRow() const { return account_; }
  SidebarThemeButton* themeButton() const { return themeButton_; }

  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyTheme();

  AppContext& context_;
  BrandIcon* brand_;
  TextBlockView* name_;
  TextBlockView* workspace_;
  RecordingStatusPill* pill_;
  SidebarSeparator* separator_;
  QMap<NavSection, SidebarRow*> rows_;
  SidebarAccountRow* account_;
  SidebarThemeButton* themeButton_;
};

}  // namespace orvane
