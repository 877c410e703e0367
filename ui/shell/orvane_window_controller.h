#pragma once

#include <QObject>
#include <QSize>

#include "ui/shell/window_host.h"

namespace orvane {

// The size rules of one window phase.
struct WindowPhaseSizes {
  QSize minimum;
  // None: keep the size the window has, raised to the minimum, and do not centre it.
  std::optional<QSize> size;
  bool center = true;

  friend bool operator==(const WindowPhaseSizes&, const WindowPhaseSizes&) = default;
};

// The language chooser is small and fixed; the main window keeps the frame restored at launch
// and otherwise opens at its default size, centred.
WindowPhaseSizes windowPhaseSizes(WindowPhase phase, bool hasRestoredMainFrame);

// Decides the main window's size, minimum size, title and close behaviour for each phase, shows
// and focuses it, follows its maximised state and forwards the caption actions. Closing in the
// main phase hides the window where a system tray leads back to it, and minimises it where
// none does. Host failures reach the caller.
class OrvaneWindowController final : public QObject, private WindowListener {
  Q_OBJECT

 public:
  static constexpr const char* kTitle = "Orvane";

  explicit OrvaneWindowController(WindowHost& host, QObject* parent = nullptr);
  ~OrvaneWindowController() override;

  // Set from the native side's window state before start(); false until then.
  void setHasRestoredMainFrame(bool restored) { hasRestoredMainFrame_ = restored; }

  QCoro::Task<void> start(WindowPhase phase);
  QCoro::Task<void> applyPhase(WindowPhase phase);
  QCoro::Task<void> openMainWindow();
  QCoro::Task<void> setBrightness(WindowBrightness brightness);
  QCoro::Task<void> startDragging();
  QCoro::Task<void> startResizing(WindowResizeEdge edge);
  QCoro::Task<void> showSystemMenu();
  QCoro::Task<void> requestClose();
  QCoro::Task<void> minimize();
  QCoro::Task<void> toggleMaximize();
  void dispose();

  bool maximized() const { return maximized_; }
  bool mainPhase() const { return mainPhase_; }

 Q_SIGNALS:
  void maximizedChanged(bool maximized);

 private:
  void windowMaximized() override { setMaximized(true); }
  void windowUnmaximized() override { setMaximized(false); }
  void windowCloseRequested() override;
  QCoro::Task<void> closeToBackground();
  void setMaximized(bool maximized);

  WindowHost& host_;
  bool mainPhase_ = false;
  bool listening_ = false;
  bool hasRestoredMainFrame_ = false;
  bool maximized_ = false;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
