#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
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
// it. The window stays hidden until the application shows it.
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
  // Centres the window's frame on its screen; false when the window manager has not framed the
  // window yet and its client area was centred.
  bool centre();
  // Gives the window the size asked for and its minimum, both fitted to the available area of
  // its screen less the window manager's frame; false when the frame is not announced yet.
  bool fit();
  QRect availableArea() const;
  void sendEvent(const char* type);
  void setDarkVariant(bool dark);

  QPointer<QWidget> window_;
  MethodChannel methods_;
  EventChannel events_;
  std::optional<EventSink> sink_;
  bool preventClose_ = false;
  bool maximized_ = false;
  // A centring was asked for before the window manager framed the window: it is done again once
  // the window manager announces the frame.
  bool centreOnceFramed_ = false;
  // The size and minimum size last asked for; fitted again once the frame is announced.
  QSize wanted_;
  QSize minimum_;
  bool fitOnceFramed_ = false;
};

}  // namespace orvane::engine
