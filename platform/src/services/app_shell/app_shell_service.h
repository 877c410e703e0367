#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "engine/src/encodable_value.h"
#include "platform/src/os/service_refusal.h"

class QWidget;

namespace orvane::platform {

// A request of the menu-bar item or the interface language that the shell refused; the
// message is the channel's.
class AppShellError : public ServiceRefusal {
 public:
  using ServiceRefusal::ServiceRefusal;
};

// The menu-bar item's wanted appearance; `menu` holds the raw entry maps, which the shell
// decodes.
struct StatusItemRequest {
  QString symbolName;
  std::optional<QString> tooltip;
  bool recording = false;
  bool dark = false;
  QList<engine::EncodableMap> menu;

  bool operator==(const StatusItemRequest&) const = default;
};

// The menu-bar item, the application menu, the native interface language and the window
// chrome.
class AppShellService : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Throws AppShellError when an entry cannot be decoded; nothing changes then.
  virtual void statusItemApply(const StatusItemRequest& request) = 0;
  virtual void statusItemDestroy() = 0;
  // `items` is a non-empty map; entries whose value is not a string are left out.
  virtual void appMenuApply(const engine::EncodableMap& items) = 0;
  // "zh-Hans", "en" or "system"; throws AppShellError for any other text.
  virtual void setNativeUiLanguage(const QString& language) = 0;
  // Whether a main-window frame was restored.
  virtual bool hasRestoredMainFrame() = 0;
  // The host's main window, which takes the application menu; until it is given the menu is
  // built and kept.
  virtual void attachMainWindow(QWidget* window) { (void)window; }

 signals:
  // "left" or "right".
  void statusItemClicked(const QString& button);
  void statusItemCommand(const QString& id);
  // "checkForUpdates" or "settings".
  void appMenuCommand(const QString& command);
};

}  // namespace orvane::platform
