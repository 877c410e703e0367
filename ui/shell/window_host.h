#pragma once

#include <QCoroTask>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvane {

enum class WindowPhase { languageChooser, main };
enum class WindowResizeEdge { top, topLeft, topRight };
enum class WindowBrightness { light, dark };

// What the main window reports to its controller.
class WindowListener {
 public:
  virtual ~WindowListener() = default;
  virtual void windowMaximized() = 0;
  virtual void windowUnmaximized() = 0;
  // Only reported while close is prevented; otherwise the window just closes.
  virtual void windowCloseRequested() = 0;
};

// The main window as the shell drives it. The desktop form goes through the engine's
// window-control plug-in; the recording form stands in where none is installed.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  // Without a size the current one is kept, each side raised to the minimum.
  virtual QCoro::Task<void> configure(bool center, QSize minimumSize, std::optional<QSize> size,
                                      QString title) = 0;
  virtual QCoro::Task<void> setPreventClose(bool prevent) = 0;
  virtual QCoro::Task<void> show() = 0;
  virtual QCoro::Task<void> hide() = 0;
  virtual QCoro::Task<void> focus() = 0;
  virtual QCoro::Task<void> close() = 0;
  virtual QCoro::Task<void> minimize() = 0;
  virtual QCoro::Task<void> maximize() = 0;
  virtual QCoro::Task<void> unmaximize() = 0;
  virtual QCoro::Task<bool> isMaximized() = 0;
  // Whether the desktop has a system tray the application's icon can live in now.
  virtual QCoro::Task<bool> hasSystemTray() = 0;
  virtual QCoro::Task<void> startDragging() = 0;
  virtual QCoro::Task<void> startResizing(WindowResizeEdge edge) = 0;
  virtual QCoro::Task<void> popUpWindowMenu() = 0;
  virtual QCoro::Task<void> setBrightness(WindowBrightness brightness) = 0;

  // The one listener of the window's events; adding another replaces it.
  void addListener(WindowListener* listener) { listener_ = listener; }
  void removeListener(WindowListener* listener) {
    if (listener_ == listener)
      listener_ = nullptr;
  }
  WindowListener* listener() const { return listener_; }

 private:
  WindowListener* listener_ = nullptr;
};

// The host in force when the start-up installs none: performs nothing, records every call as a
// line of text, keeps the flags it is given and passes close and (un)maximise on to its one
// listener as the window's events.
class RecordingWindowHost final : public WindowHost {
 public:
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
  // Answers `systemTray`.
  QCoro::Task<bool> hasSystemTray() override;
  QCoro::Task<void> startDragging() override;
  QCoro::Task<void> startResizing(WindowResizeEdge edge) override;
  QCoro::Task<void> popUpWindowMenu() override;
  QCoro::Task<void> setBrightness(WindowBrightness brightness) override;

  QStringList calls;
  bool preventClose = false;
  bool maximized = false;
  bool systemTray = true;
  // The size the window has: set by configure, read when configure keeps the size.
  QSize size{800, 600};
};

}  // namespace orvane
