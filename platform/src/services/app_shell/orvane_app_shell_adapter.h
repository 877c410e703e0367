#pragma once

#include <QMenuBar>
#include <QPointer>
#include <functional>
#include <memory>

#include "core/src/util/logger.h"
#include "platform/src/os/native_preferences.h"
#include "platform/src/os/status_tray.h"
#include "platform/src/services/app_shell/app_menu_titles.h"
#include "platform/src/services/app_shell/app_shell_service.h"
#include "platform/src/services/app_shell/status_item_entry.h"
#include "platform/src/services/native_dialog_language.h"

class QMenu;
class QMessageBox;

namespace orvane::platform {

// The menu-bar item (a tray icon with its menu), the application menu (the main window's menu
// bar), the interface language preference and the window chrome state. Main thread only.
class OrvaneAppShellAdapter final : public AppShellService {
  Q_OBJECT

 public:
  // The saved frame of the main window.
  static constexpr const char* kMainFrameKey = "NSWindow Frame main";

  struct Dependencies {
    std::optional<QString> domain;
    // The host's information keys: the name and version for the about box.
    std::optional<engine::EncodableMap> information;
    std::function<std::unique_ptr<StatusTray>()> makeTray;
    // The launch's record of whether the main frame was restored, when the host made one.
    std::function<std::optional<bool>()> frameLatch;
  };

  OrvaneAppShellAdapter(NativePreferences& defaults, Dependencies dependencies,
                        QObject* parent = nullptr);
  ~OrvaneAppShellAdapter() override;

  void statusItemApply(const StatusItemRequest& request) override;
  void statusItemDestroy() override;
  void appMenuApply(const engine::EncodableMap& items) override;
  void setNativeUiLanguage(const QString& language) override;
  bool hasRestoredMainFrame() override;
  void attachMainWindow(QWidget* window) override;

  // What is shown, for the tests.
  StatusTray* tray() const { return tray_.get(); }
  QMenu* statusMenu() const { return statusMenu_.get(); }
  QMenuBar& menuBar();
  bool hasPendingApply() const { return pending_.has_value(); }

  // The about box for this build.
  std::unique_ptr<QMessageBox> makeAboutBox(QWidget* parent = nullptr) const;

 private:
  struct PendingApply {
    StatusItemRequest request;
    std::vector<StatusItemEntry> entries;
  };

  // What the tray shows now, apart from the menu.
  struct ShownItem {
    QString symbol;
    std::optional<QString> tooltip;
    bool dark = false;
  };

  void applyPending();
  void onTrayClicked(const QString& button);
  void showAbout();
  // Keeps the language list of the native preferences; throws on an unknown language.
  void storeNativeUiLanguage(const QString& language);

  NativePreferences& defaults_;
  Dependencies deps_;
  std::optional<PendingApply> pending_;
  bool applyPosted_ = false;
  std::unique_ptr<StatusTray> tray_;
  std::optional<ShownItem> shown_;
  // Made once and then changed in place, so that it stays open while it changes.
  std::unique_ptr<QMenu> statusMenu_;
  QPointer<QMenuBar> menuBar_;
  QPointer<QWidget> window_;
  QPointer<QMessageBox> about_;
  Logger log_{QStringLiteral("orvane.platform.appshell")};
};

// The menu's colours for the item's dark flag.
QPalette statusMenuPalette(bool dark);

}  // namespace orvane::platform
