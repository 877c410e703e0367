#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <optional>

namespace orvane {

// Where the main window's frame is kept between launches.
struct FrameStore {
  std::function<std::optional<QString>()> read;
  std::function<void(const QString&)> write;
};

// The application's one main window, created hidden by the host program. It restores the frame
// saved at the last launch (moved onto the primary screen when it is off every screen), saves
// it a moment after moves and resizes, when hidden and at quit, and tells the host when it
// really closed (the application did not prevent the close).
class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // How long moves and resizes settle before the frame is saved.
  static constexpr int kFrameSaveDelayMs = 500;

  explicit MainWindow(FrameStore store, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Restores the saved frame; true when one was found and applied.
  bool restoreFrame();
  // Saves the frame now (also cancels a pending save).
  void saveFrame();

 Q_SIGNALS:
  // The window closed for good: the close was not prevented.
  void closed();

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void scheduleSave();

  FrameStore store_;
  QTimer saveTimer_;
  // Saves start once the restored frame is in place: the first sizes are not the user's.
  bool tracking_ = false;
  // A window never shown has no frame of the user's to keep.
  bool shown_ = false;
};

}  // namespace orvane
