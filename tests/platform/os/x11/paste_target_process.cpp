/*
 * Runs a paste target program as a child process and talks to it over pipes: commands go to its
 * standard input, and its reports come back as lines on standard output. The parser turns each
 * report into stored state, which the waiting methods poll. They turn the event loop while
 * polling, because that is what delivers the output to the parser. Window activation goes through
 * xdotool and is confirmed by reading the root window over a short-lived X connection.
 */
#include "tests/platform/os/x11/paste_target_process.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <QDeadlineTimer>
#include <QEventLoop>

#include "platform/src/os/x11/paste_chord.h"

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace orvane::platform::testing {

namespace {

constexpr int kStopBoundMs = 5000;
// How long an activation request has to show before it is sent again.
constexpr int kActivationRepeatMs = 500;

}  // namespace

bool waitFor(const std::function<bool()>& condition) {
  const QDeadlineTimer guard(kWaitGuardMs);
  // The condition is tested before the guard, so one that comes true during the last slice still
  // counts.
  while (!condition()) {
    if (guard.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, kWaitSliceMs);
  }
  return true;
}

QString pasteTargetProgram() {
#ifdef ORVANE_PASTE_TARGET_PATH
  return QString::fromUtf8(ORVANE_PASTE_TARGET_PATH);
#else
  return QCoreApplication::applicationDirPath() + QStringLiteral("/orvane_paste_target");
#endif
}

unsigned long activeWindowId() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return 0;
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  unsigned long window = 0;
  // Xlib hands back format 32 items as an array of longs, even where a long has 64 bits, hence the
  // cast below.
  if (XGetWindowProperty(display, DefaultRootWindow(display),
                         XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0, 1, False, XA_WINDOW,
                         &type, &format, &items, &after, &data) == Success &&
      data != nullptr && items == 1)
    window = reinterpret_cast<unsigned long*>(data)[0];
  if (data != nullptr)
    XFree(data);
  XCloseDisplay(display);
  return window;
}

PasteTargetProcess::PasteTargetProcess(const Options& options) {
  QStringList arguments{QStringLiteral("--class"), options.windowClass};
  if (options.terminal) {
    const bool primary =
        pasteChordFor(options.windowClass, options.windowClass) == PasteChord::shiftInsert;
    arguments << QStringLiteral("--paste-chord")
              << (primary ? QStringLiteral("shift-insert") : QStringLiteral("control-shift-v"));
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Overrides an inherited value, so the target is an X client even when the test poses as a
  // Wayland session.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  process_.setProcessEnvironment(environment);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readLines(); });
  process_.start(pasteTargetProgram(), arguments);
}

PasteTargetProcess::~PasteTargetProcess() {
  // Output arriving during the waits below must no longer call into an object that is being
  // destroyed.
  process_.disconnect();
  process_.closeWriteChannel();  // the target quits when its input ends
  if (!process_.waitForFinished(kStopBoundMs)) {
    process_.kill();
    process_.waitForFinished(kStopBoundMs);
  }
}

bool PasteTargetProcess::waitForWindow() {
  // A target that exits early ends the wait at once; the second check tells that case from a shown
  // window.
  return waitFor([this] { return window_ != 0 || process_.state() == QProcess::NotRunning; }) &&
         window_ != 0;
}

bool activateWindow(unsigned long window) {
  const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  if (xdotool.isEmpty() || window == 0)
    return false;
  // The window manager may drop a request that meets it busy with another window's focus: ask
  // again now and then until it says the window is active.
  QDeadlineTimer again(0);
  return waitFor([&] {
    if (activeWindowId() == window)
      return true;
    if (again.hasExpired()) {
      QProcess::execute(xdotool, {QStringLiteral("windowactivate"), QString::number(window)});
      again.setRemainingTime(kActivationRepeatMs);
    }
    return false;
  });
}

bool PasteTargetProcess::activate() {
  return activateWindow(window_);
}

void PasteTargetProcess::clear() {
  process_.write("clear\n");
  waitFor([this] { return text_ && text_->isEmpty(); });
}

std::optional<QString> PasteTargetProcess::readClipboard() {
  // Drops the previous answer, which would otherwise end the wait at once; without a new one the
  // result is empty.
  clipboard_.reset();
  process_.write("clipboard\n");
  waitFor([this] { return clipboard_.has_value(); });
  return clipboard_;
}

void PasteTargetProcess::readLines() {
  pending_ += process_.readAllStandardOutput();
  qsizetype end = 0;
  // A read may end in mid-line: "KEY a\nTE" records the key a and keeps "TE" until the rest comes.
  while ((end = pending_.indexOf('\n')) >= 0) {
    const QByteArray line = pending_.left(end);
    pending_.remove(0, end + 1);
    if (line.startsWith("WINDOW ")) {
      window_ = line.mid(7).toULong();
    } else if (line.startsWith("TEXT ")) {
      // Base64 keeps a line break inside the text from ending the report early.
      text_ = QString::fromUtf8(QByteArray::fromBase64(line.mid(5)));
      ++changes_;
    } else if (line.startsWith("KEY ")) {
      keys_ << QString::fromUtf8(line.mid(4));
    } else if (line.startsWith("CLIPBOARD ")) {
      clipboard_ = QString::fromUtf8(QByteArray::fromBase64(line.mid(10)));
    }
  }
}

}  // namespace orvane::platform::testing
