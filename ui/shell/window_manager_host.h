#pragma once

#include <QObject>
#include <QPointer>

#include "engine/src/binary_messenger.h"
#include "engine/src/event_channel.h"
#include "engine/src/method_channel.h"
#include "ui/shell/window_host.h"

namespace orvane {

// The main window through the engine's window-control plug-in, which the host program
// registered for its main window. The plug-in's close, maximised and unmaximised events reach
// the one listener.
class WindowManagerHost final : public QObject, public WindowHost {
  Q_OBJECT

 public:
  // The application's end of the engine's messenger; it must outlive this host.
  explicit WindowManagerHost(engine::BinaryMessenger& messenger, QObject* parent = nullptr);
  ~WindowManagerHost() override;

  QCoro::Task<void> configure(bool center, QSize minimumSize, std::optional<QSize> size,
                              QString title) override;
  QCoro::Task<void> setPreventClose(bool prevent) override;
  QCoro::Task<void> show() override;
  QCoro::Task<void> hide() override;
  QCoro::Task<void> focus() override;
  QCoro::Task<void> close() override;
  QCoro::Task<void> minimize() override;
  QCoro::Task<void> maximize() override;
  QCoro::Task<void> unmaximize() override;
  QCoro::Task<bool> isMaximized() override;
  QCoro::Task<bool> hasSystemTray() override;
  QCoro::Task<void> startDragging() override;
  QCoro::Task<void> startResizing(WindowResizeEdge edge) override;
  QCoro::Task<void> popUpWindowMenu() override;
  QCoro::Task<void> setBrightness(WindowBrightness brightness) override;

 private:
  QCoro::Task<void> call(QString method, engine::EncodableValue arguments = {});
  void onEvent(const engine::EncodableValue& event);

  engine::MethodChannel methods_;
  engine::EventChannel events_;
};

}  // namespace orvane
