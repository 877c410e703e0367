// Pastes that once went wrong on a real desktop: terminals that do not paste with Control+Shift+V
// (each row of the terminal table as a window of that class, and a real xterm and urxvt), a
// focus flicker right before every paste, and a Wayland session where synthetic keys cannot
// reach the application in front.

#include <gtest/gtest.h>

#include <cctype>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/src/util/terminal_window_classes.h"
#include "tests/platform/os/x11/x11_delivery_fixture.h"
#include "tests/support/qt_printers.h"

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace orvane::platform {
namespace {

using testing::activeWindowId;
using testing::kDelivered;
using testing::PasteTargetProcess;
using testing::waitFor;
using testing::X11DeliveryTest;

const TextDeliveryOutcome kUnconfirmed{QStringLiteral("unconfirmed"),
                                       QStringLiteral("secure_input")};

class TerminalRows : public X11DeliveryTest,
                     public ::testing::WithParamInterface<TerminalWindowClass> {};

TEST_P(TerminalRows, PasteWithTheirOwnChord) {
  PasteTargetProcess::Options options;
  options.windowClass = QString::fromLatin1(GetParam().windowClass);
  options.terminal = true;
  auto target = startTarget(options);
  const QString text = QStringLiteral("git status --short");
  EXPECT_EQ(deliver(text), kDelivered);
  EXPECT_TRUE(waitFor([&] { return target->text() == text; }))
      << "the terminal holds " << target->text().value_or(QStringLiteral("nothing")).toStdString();
  // The clipboard keeps the text for a paste by hand, whichever selection the terminal read.
  EXPECT_EQ(target->readClipboard(), text);
}

std::string rowName(const ::testing::TestParamInfo<TerminalWindowClass>& info) {
  std::string name = info.param.windowClass;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalRows, ::testing::ValuesIn(terminalWindowClasses()),
                         rowName);

// A terminal program of the system, running a command that keeps the first bytes it reads.
class RealTerminal {
 public:
  RealTerminal(const QString& program, int bytes) : out_(folder_.filePath("typed")) {
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(program,
                   {QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("stty raw -echo; head -c %1 > \"$0\"").arg(bytes), out_});
  }
  ~RealTerminal() {
    process_.kill();
    process_.waitForFinished();
  }

  // Waits for the terminal's window and makes it the active one.
  bool activate() {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty() || !process_.waitForStarted())
      return false;
    unsigned long window = 0;
    const bool shown = waitFor([&] {
      QProcess search;
      search.start(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--pid"), QString::number(process_.processId())});
      search.waitForFinished();
      window = search.readAllStandardOutput().split('\n').value(0).toULong();
      return window != 0;
    });
    if (!shown)
      return false;
    return testing::activateWindow(window);
  }

  QByteArray typed() const {
    QFile file(out_);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  QTemporaryDir folder_;
  QString out_;
  QProcess process_;
};

class RealTerminals : public X11DeliveryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RealTerminals, ReceiveTheText) {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(GetParam()));
  ORVANE_REQUIRE_SERVICE(!program.isEmpty(), std::string(GetParam()) + " (scripts/bootstrap.sh)");
  const QByteArray text = "echo spoken words";
  RealTerminal terminal(program, static_cast<int>(text.size()));
  ASSERT_TRUE(terminal.activate());
  EXPECT_EQ(deliver(QString::fromLatin1(text)), kDelivered);
  EXPECT_TRUE(waitFor([&] { return terminal.typed().size() >= text.size(); }))
      << "the terminal got " << terminal.typed().toStdString();
  EXPECT_EQ(terminal.typed(), text);
}

INSTANTIATE_TEST_SUITE_P(Programs, RealTerminals, ::testing::Values("xterm", "urxvt"),
                         [](const auto& info) { return std::string(info.param); });

// The focus leaving one window (or coming back from a grab), seen by a client of the test's own.
class FocusEvents {
 public:
  explicit FocusEvents(unsigned long window) : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr)
      return;
    XSelectInput(display_, window, FocusChangeMask);
    XSync(display_, False);
  }
  ~FocusEvents() {
    if (display_ != nullptr)
      XCloseDisplay(display_);
  }
  bool watching() const { return display_ != nullptr; }
  // How many came since the last call.
  int count() {
    XSync(display_, False);
    int seen = 0;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      // A late FocusIn of the activation itself (mode NotifyNormal) is not the paste's.
      if (event.type == FocusOut || (event.type == FocusIn && event.xfocus.mode != NotifyNormal))
        ++seen;
    }
    return seen;
  }

 private:
  Display* display_;
};

// A window that loses the keyboard focus, even for a moment, closes its input method's and its
// pop-up windows: the paste must arrive at a window that never noticed anything.
TEST_F(X11DeliveryTest, APasteMovesNoFocus) {
  auto target = startTarget();
  FocusEvents focus(target->window());
  ASSERT_TRUE(focus.watching());
  focus.count();
  EXPECT_EQ(deliver(QStringLiteral("no flicker")), kDelivered);
  ASSERT_TRUE(waitFor([&] { return target->text() == QStringLiteral("no flicker"); }));
  EXPECT_EQ(focus.count(), 0);
}

// XWayland names only X11 windows as active; with a Wayland client in front it names none.
void showNoX11WindowActive() {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const unsigned long none = 0;
  XChangeProperty(display, DefaultRootWindow(display),
                  XInternAtom(display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&none), 1);
  XSync(display, False);
  XCloseDisplay(display);
}

class WaylandSession : public X11DeliveryTest {
 protected:
  void SetUp() override {
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    X11DeliveryTest::SetUp();
  }
  void TearDown() override { qunsetenv("WAYLAND_DISPLAY"); }
};

TEST_F(WaylandSession, APasteThatCannotArriveLeavesTheTextOnTheClipboardAndSaysSo) {
  auto target = startTarget();
  showNoX11WindowActive();
  ASSERT_TRUE(waitFor([] { return activeWindowId() == 0; }));
  EXPECT_EQ(deliver(QStringLiteral("stays on the clipboard")), kUnconfirmed);
  EXPECT_EQ(target->readClipboard(), QStringLiteral("stays on the clipboard"));
  EXPECT_FALSE(target->text().has_value());
}

TEST_F(WaylandSession, AnX11WindowInFrontStillGetsThePaste) {
  auto target = startTarget();
  EXPECT_EQ(deliver(QStringLiteral("through XWayland")), kDelivered);
  EXPECT_TRUE(waitFor([&] { return target->text() == QStringLiteral("through XWayland"); }));
}

}  // namespace
}  // namespace orvane::platform
