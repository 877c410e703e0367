#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orvane::platform::testing {

// The paste target (paste_target.cpp) running as a separate X client on $DISPLAY.
class PasteTargetProcess {
 public:
  struct Options {
    QString windowClass = QStringLiteral("Orvane-paste-target");
    // Poses as the terminal of that class: pastes only with the chord the terminal table gives
    // it (Control+Shift+V, or Shift+Insert from the PRIMARY selection).
    bool terminal = false;
  };

  explicit PasteTargetProcess(const Options& options);
  ~PasteTargetProcess();

  // Waits until the window is shown; false when the program did not start.
  bool waitForWindow();
  // Makes the window the active one (xdotool windowactivate) and waits until the window manager
  // says so.
  bool activate();

  unsigned long window() const { return window_; }
  qint64 pid() const { return process_.processId(); }
  // The field's latest text; none before its first change.
  const std::optional<QString>& text() const { return text_; }
  // Every printable key that reached the field.
  const QStringList& keys() const { return keys_; }
  // How many times the text changed.
  int changes() const { return changes_; }

  void clear();
  // The CLIPBOARD selection as the target reads it.
  std::optional<QString> readClipboard();

 private:
  void readLines();

  QProcess process_;
  QByteArray pending_;
  unsigned long window_ = 0;
  std::optional<QString> text_;
  std::optional<QString> clipboard_;
  QStringList keys_;
  int changes_ = 0;
};

// A hang guard, not a timing assertion: a loaded machine may take long to start a client.
inline constexpr int kWaitGuardMs = 60000;
inline constexpr int kWaitSliceMs = 20;

// Runs the event loop until `condition` holds; false when the guard ran out first.
bool waitFor(const std::function<bool()>& condition);

// The path of the program.
QString pasteTargetProgram();

// The window that _NET_ACTIVE_WINDOW names on $DISPLAY, 0 for none.
unsigned long activeWindowId();

// Makes `window` the active one (xdotool windowactivate) and waits until the window manager says
// so; false when it never did.
bool activateWindow(unsigned long window);

}  // namespace orvane::platform::testing
