#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <memory>
#include <optional>

#include "engine/plugins/engine_plugins_export.h"
#include "engine/src/engine.h"
#include "engine/src/event_channel.h"
#include "engine/src/method_channel.h"
#include "engine/src/plugin.h"

namespace orvane::engine {

// Drives the host's main window for the application: size, title, showing and hiding, focus,
// (un)maximising, the system move and resize, the light or dark variant of the decorations,
// and a close that is reported as an event instead of closing while the application prevents
// it; tells whether the desktop has a system tray, so the application knows whether hiding the
// window leaves a way back. The window stays hidden until the application shows it, and is
// kept whole on its screen's work area as screens change.
class ORVANE_ENGINE_PLUGINS_EXPORT WindowControlPlugin final : public QObject,
                                                               public QAbstractNativeEventFilter,
                                                               public Plugin {
  Q_OBJECT

 public:
  // Registers the plug-in for `window`, which must outlive the engine's plug-ins.
  static WindowControlPlugin& registerWith(Engine& engine, QWidget& window);

  WindowControlPlugin(BinaryMessenger& messenger, QWidget& window);
  ~WindowControlPlugin() override;

  bool preventsClose() const { return preventClose_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void handle(const MethodCall& call, const MethodResult& result);
  void configure(const EncodableMap& arguments);
  // Gives the window the size asked for and its minimum, both fitted to the available area of
  // its screen less the window manager's frame, and centres the frame there when asked, else
  // moves it as little as it takes to lie whole in that area; false when the frame is not
  // announced yet (then the client area was placed so).
  bool place();
  void watchScreen(QScreen* screen);
  // Places the configured window again at its current size when the screens change.
  void keepOnScreen();
  QRect availableArea() const;
  void sendEvent(const char* type);
  void setDarkVariant(bool dark);

  QPointer<QWidget> window_;
  MethodChannel methods_;
  EventChannel events_;
  std::optional<EventSink> sink_;
  bool preventClose_ = false;
  bool maximized_ = false;
  // The size, minimum size and centring last asked for.
  QSize wanted_;
  QSize minimum_;
  bool centreWanted_ = false;
  // The application configured the window at least once.
  bool configured_ = false;
  // Placed before the window manager framed the window: placed again once it announces the
  // frame.
  bool placeOnceFramed_ = false;
  // Configured before the window was mapped: placed again once mapped, since the window manager
  // places a window as it maps it.
  bool placeWhenMapped_ = false;
};

}  // namespace orvane::engine
