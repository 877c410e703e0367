#pragma once

#include <QMap>
#include <QPointer>
#include <functional>

#include "core/src/orchestration/toast_item.h"
#include "core/src/settings/lumeth_ui_language.h"
#include "core/src/settings/nav_section.h"
#include "ui/kit/state/main_window_sheets.h"
#include "ui/kit/widgets/themed_widget.h"

class QWindow;

namespace orvane {

class AppContext;
class MotionPolicy;
class OrvaneBanner;
class SheetLayer;
class SidebarView;
class TextBlockView;
class ToastHost;
class WindowDragRegion;

// Builds the page of a section or a sheet; the view owns what it gets. The default section pages
// are `sectionPageFor`'s (placeholders that show the title for the screens still to come); the
// sign-in sheet is the sign-in page, the other sheets placeholders.
using SectionPageFactory = std::function<QWidget*(NavSection)>;
using SheetPageFactory = std::function<QWidget*(SheetKind)>;

struct MainWindowViewOptions {
  // The height of the window's title bar area (48 in the application); a drag strip lies over
  // the top of the sidebar while it is positive.
  int titleBarInset = 48;
  // Where sheets may begin (0 in the application).
  int sheetTopInset = 0;
  // Moves the window (the window controller's drag).
  std::function<void()> startDragging;
  SectionPageFactory sectionPage;
  SheetPageFactory sheetPage;
};

// The placeholder of a section page: the page frame with the section's title.
QWidget* sectionPlaceholderPage(const Theme& theme, const AppContext& context, NavSection section);
// The placeholder of a sheet's page: its title, centred.
QWidget* sheetPlaceholderPage(const Theme& theme, const AppContext& context, SheetKind kind);

// The main window's content once the language is chosen: the sidebar beside the active
// section's page, the start-up banner and blocked pane of a troubled start, the toasts, and the
// modal sheets over everything, as the coordinator state asks.
class MainWindowView : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kSidebarMaxWidth = 272;
  static constexpr qreal kSidebarShare = 0.4;
  static constexpr int kRailInset = 16;
  static constexpr int kRailTop = 40;
  static constexpr int kDragStripMax = 40;
  static constexpr int kBannerInset = 40;
  static constexpr int kToastBottom = 74;

  MainWindowView(const Theme& theme, AppContext& context, MainWindowViewOptions options = {},
                 QWidget* parent = nullptr);
  ~MainWindowView() override;

  // The sidebar's width for a window width: 40 % of it, at most 272.
  static int sidebarWidthFor(int windowWidth);

  SidebarView* sidebar() const { return sidebar_; }
  ToastHost* toasts() const { return toasts_; }
  // The page of the active section; none while the pane is blocked.
  QWidget* page() const { return page_; }
  OrvaneBanner* banner() const { return banner_; }
  QWidget* blockedPane() const { return blocked_; }
  WindowDragRegion* dragStrip() const { return dragStrip_; }
  // The shown sheets, bottom to top.
  QList<SheetLayer*> sheets() const;

  void refresh();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void arrange();
  void arrangeToasts();
  void refreshPage();
  void refreshSheets();
  std::function<void()> dismissActionOf(SheetKind kind);

  AppContext& context_;
  MainWindowViewOptions options_;
  SidebarView* sidebar_;
  WindowDragRegion* dragStrip_ = nullptr;
  OrvaneBanner* banner_ = nullptr;
  QWidget* blocked_ = nullptr;
  QPointer<QWidget> page_;
  NavSection pageSection_ = NavSection::home;
  ToastHost* toasts_;
  std::optional<LumethUILanguage> toastLanguage_;
  std::optional<QList<ToastItem>> shownToasts_;
  QMap<SheetKind, QPointer<SheetLayer>> sheets_;
  // The window whose moves place the toasts anew.
  QPointer<QWindow> watchedWindow_;
};

}  // namespace orvane
