/*
 * Looks at another process's windows from outside, through an X connection of its own. Most
 * lookups walk the window tree below the root, match windows by process id and title, and return a
 * snapshot of position, size and visibility. Others read properties that the window manager keeps
 * on the root window, or fetch pixels. Without a connection the lookups return empty values or 0.
 * Since windows can vanish between two requests, the tree walks run with X errors ignored, and
 * pollUntil() repeats a lookup until it holds.
 */
#include "tests/support/program_windows.h"

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvane::testing {

namespace {

// Client windows lie at most this deep below the root: in a frame, in a frame's border.
constexpr int kSearchDepth = 3;
// More managed windows than a test desktop ever has.
constexpr long kMaxWindows = 4096;

// Up to `count` 32-bit items of the window's `name` property of `type`; empty when it has none.
std::vector<long> items(Display* display, Window window, const char* name, Atom type, long count) {
  // With True the atom is looked up but not created. If nobody has interned the name, no window
  // can carry the property.
  const Atom property = XInternAtom(display, name, True);
  if (property == None)
    return {};
  Atom actual = None;
  int format = 0;
  unsigned long found = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // A property of another type yields no items, so the result is empty then too.
  if (XGetWindowProperty(display, window, property, 0, count, False, type, &actual, &format, &found,
                         &after, &data) == Success &&
      data != nullptr && format == 32) {
    // Xlib hands out 32-bit items as C longs, which take 8 bytes each on 64-bit Linux. Reading
    // them as 32-bit integers would give wrong values.
    const auto* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + found);
  }
  if (data != nullptr)
    XFree(data);
  return values;
}

// The first 32-bit item of the window's `name` property of `type`, or none.
std::optional<unsigned long> firstItem(Display* display, Window window, const char* name,
                                       Atom type) {
  const std::vector<long> values = items(display, window, name, type, 1);
  if (values.empty())
    return std::nullopt;
  return static_cast<unsigned long>(values.front());
}

qint64 windowPid(Display* display, Window window) {
  const std::optional<unsigned long> pid = firstItem(display, window, "_NET_WM_PID", XA_CARDINAL);
  // A window without a process id gives -1, which cannot equal QProcess::processId(), as that is 0
  // when no process runs.
  return pid ? static_cast<qint64>(*pid) : -1;
}

// The window's WM_NAME.
QString windowName(Display* display, Window window) {
  char* name = nullptr;
  QString text;
  if (XFetchName(display, window, &name) != 0 && name != nullptr)
    text = QString::fromUtf8(name);
  if (name != nullptr)
    XFree(name);
  return text;
}

// The window's _NET_WM_NAME: Qt names some windows only there, such as a menu that pops up
// from the tray.
QString netWindowName(Display* display, Window window) {
  const Atom property = XInternAtom(display, "_NET_WM_NAME", True);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
  if (property == None || utf8 == None)
    return {};
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  QString text;
  // The length counts 4-byte units, so up to 4096 bytes are read. With format 8 the item count is
  // the length in bytes.
  if (XGetWindowProperty(display, window, property, 0, 1024, False, utf8, &type, &format, &items,
                         &after, &data) == Success &&
      data != nullptr && format == 8)
    text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(items));
  if (data != nullptr)
    XFree(data);
  return text;
}

// Calls `visit` for every window below `parent`, `depth` levels down.
void walk(Display* display, Window parent, int depth, const std::function<void(Window)>& visit) {
  if (depth == 0)
    return;
  Window root = 0;
  Window up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // A window that has vanished fails here and its subtree is skipped. The caller must have X
  // errors ignored, as Xlib's default handler ends the process.
  if (XQueryTree(display, parent, &root, &up, &children, &count) == 0)
    return;
  for (unsigned int i = 0; i < count; ++i) {
    // A parent is visited before its children, and siblings come from the bottom of the stack to
    // the top. With depth 3, the root's children, grandchildren and great-grandchildren are
    // visited, but not the root itself.
    visit(children[i]);
    walk(display, children[i], depth - 1, visit);
  }
  if (children != nullptr)
    XFree(children);
}

// The tray host's icons lie below its own window: in its panel, in a socket each.
constexpr int kTraySearchDepth = 8;

bool isTrayHost(Display* display, Window window) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0)
    return false;
  const bool trayer = (hint.res_class != nullptr && qstricmp(hint.res_class, "trayer") == 0) ||
                      (hint.res_name != nullptr && qstricmp(hint.res_name, "trayer") == 0);
  // XGetClassHint allocates both strings, and the caller has to free them.
  XFree(hint.res_name);
  XFree(hint.res_class);
  return trayer;
}

// The first atom of the window's _NET_WM_WINDOW_TYPE, or None.
Atom windowType(Display* display, Window window) {
  return firstItem(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM).value_or(None);
}

// The window manager's announced frame around `window` (left, right, top, bottom).
std::optional<QMargins> frameExtents(Display* display, Window window) {
  const std::vector<long> sides = items(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
  if (sides.size() != 4)
    return std::nullopt;
  // The property lists left, right, top, bottom, but QMargins takes left, top, right, bottom. So
  // 1, 2, 24, 5 becomes left 1, top 24, right 2, bottom 5.
  return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
}

std::optional<ProgramWindow> describe(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0)
    return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = 0;
  // The position in the attributes is relative to the parent, which may be a window manager's
  // frame, so the window's origin is translated to root coordinates. The size excludes the frame.
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return ProgramWindow{window, QPoint(x, y), QSize(attributes.width, attributes.height),
                       attributes.map_state == IsViewable, frameExtents(display, window)};
}

// The X errors of windows that vanish while they are looked at are expected.
int ignoreXError(Display*, XErrorEvent*) {
  return 0;
}

// Ignores those errors while it lives, with the requests before and after it settled.
class IgnoredXErrors {
 public:
  // Xlib has one error handler for the whole process, so the former one is kept for the
  // destructor. The new handler is in place before the sync, so errors of requests still under way
  // are dropped as well.
  explicit IgnoredXErrors(Display* display)
      : display_(display), previous_(XSetErrorHandler(&ignoreXError)) {
    XSync(display_, False);
  }
  ~IgnoredXErrors() {
    // Errors arrive later than the requests that cause them. Syncing first brings them in while
    // they are still ignored; the other way round they would reach the former handler.
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  IgnoredXErrors(const IgnoredXErrors&) = delete;
  IgnoredXErrors& operator=(const IgnoredXErrors&) = delete;

 private:
  Display* display_;
  XErrorHandler previous_;
};

// The first window below `from`, `depth` levels down, that `matches`; described.
std::optional<ProgramWindow> firstWindow(Display* display, Window from, int depth,
                                         const std::function<bool(Window)>& matches) {
  std::optional<ProgramWindow> found;
  // walk() cannot be stopped early, so after a hit the remaining windows are passed over without a
  // test. If a match vanishes before it is described, the search goes on to the next one.
  walk(display, from, depth, [&](Window window) {
    if (!found && matches(window))
      found = describe(display, window);
  });
  return found;
}

// How often a condition on another process is looked at.
constexpr int kPollMs = 20;

}  // namespace

// The condition is tested before the clock, so it runs at least once, even with a guard of 0. A
// slow condition can overrun the guard, as time is looked at only between tests.
bool pollUntil(const std::function<bool()>& condition, int guardMs) {
  QElapsedTimer guard;
  guard.start();
  while (!condition()) {
    if (guard.elapsed() > guardMs)
      return false;
    // A QProcess notices through the event loop that its program has ended. Without this, a
    // condition that asks for its state, as in waitForWindow(), would keep seeing it running.
    if (QCoreApplication::instance() != nullptr)
      QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
    QThread::msleep(kPollMs);
  }
  return true;
}

// A null name makes Xlib use $DISPLAY. The connection stays null when no server answers, which is
// why the methods test it first.
ProgramWindows::ProgramWindows() : display_(XOpenDisplay(nullptr)) {}

ProgramWindows::ProgramWindows(const QByteArray& display)
    : display_(XOpenDisplay(display.constData())) {}

ProgramWindows::~ProgramWindows() {
  if (display_ != nullptr)
    XCloseDisplay(display_);
}

std::optional<ProgramWindow> ProgramWindows::find(qint64 pid, const QString& title) {
  if (display_ == nullptr)
    return std::nullopt;
  const IgnoredXErrors ignored(display_);
  // A title beyond Latin-1 is whole only in _NET_WM_NAME (WM_NAME is a Latin-1 string); a popup
  // may carry the main window's title there too, so other titles are matched by WM_NAME alone.
  const bool latin1 =
      std::all_of(title.cbegin(), title.cend(), [](QChar c) { return c.unicode() <= 0xff; });
  // One character above U+00FF decides which name is compared: a title with an en dash (U+2013) is
  // looked up in _NET_WM_NAME, a plain ASCII one in WM_NAME.
  return firstWindow(display_, DefaultRootWindow(display_), kSearchDepth, [&](Window window) {
    return windowPid(display_, window) == pid &&
           (latin1 ? windowName(display_, window) : netWindowName(display_, window)) == title;
  });
}

// Waits until the titled window is viewable and has exactly `size`; a window of another size keeps
// the wait going. The wait also ends when the program stops, so a crash does not cost the full
// guard time. The result of pollUntil() is not needed, because the last window found is judged
// again at the end.
std::optional<ProgramWindow> ProgramWindows::waitForWindow(const QProcess& program, QSize size,
                                                           const QString& title) {
  std::optional<ProgramWindow> window;
  const auto shown = [&] { return window && window->viewable && window->size == size; };
  pollUntil([&] {
    window = find(program.processId(), title);
    return shown() || program.state() == QProcess::NotRunning;
  });
  return shown() ? window : std::nullopt;
}

int ProgramWindows::viewableCount(qint64 pid) {
  if (display_ == nullptr)
    return 0;
  const IgnoredXErrors ignored(display_);
  int count = 0;
  walk(display_, DefaultRootWindow(display_), kSearchDepth, [&](Window window) {
    XWindowAttributes attributes;
    // IsViewable requires the ancestors to be mapped too, so a window inside an unmapped frame
    // does not count. Nested windows that carry the process id count one by one.
    if (windowPid(display_, window) == pid && XGetWindowAttributes(display_, window, &attributes) &&
        attributes.map_state == IsViewable)
      ++count;
  });
  return count;
}

// Searches twice: first from the root for the tray host, then below the host for a window of the
// process. Starting at the host keeps the program's ordinary windows out. Only the first match is
// judged, so an icon not yet viewable gives no result and the caller can ask again.
std::optional<ProgramWindow> ProgramWindows::trayIcon(qint64 pid) {
  if (display_ == nullptr)
    return std::nullopt;
  const IgnoredXErrors ignored(display_);
  const std::optional<ProgramWindow> host =
      firstWindow(display_, DefaultRootWindow(display_), kSearchDepth,
                  [&](Window window) { return isTrayHost(display_, window); });
  if (!host)
    return std::nullopt;
  const std::optional<ProgramWindow> icon =
      firstWindow(display_, host->id, kTraySearchDepth,
                  [&](Window window) { return windowPid(display_, window) == pid; });
  if (icon && icon->viewable && !icon->size.isEmpty())
    return icon;
  return std::nullopt;
}

std::optional<ProgramWindow> ProgramWindows::popup(qint64 pid, const QString& title) {
  if (display_ == nullptr)
    return std::nullopt;
  const IgnoredXErrors ignored(display_);
  // The atom is created if need be, unlike in the property lookups. Were it None, it would equal
  // the type of a window that sets none, and those popups would be dropped as tooltips.
  const Atom tooltip = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
  XWindowAttributes attributes;
  return firstWindow(display_, DefaultRootWindow(display_), kSearchDepth, [&](Window window) {
    // The attributes are filled in by the middle of this chain and read after it, so the order of
    // the tests must stay. Override-redirect marks windows that bypass the window manager, as
    // menus do, and so excludes the main window.
    return windowPid(display_, window) == pid && netWindowName(display_, window) == title &&
           XGetWindowAttributes(display_, window, &attributes) != 0 &&
           attributes.override_redirect != 0 && attributes.map_state == IsViewable &&
           windowType(display_, window) != tooltip;
  });
}

std::vector<ProgramWindow> ProgramWindows::popups(qint64 pid, const QString& title) {
  std::vector<ProgramWindow> found;
  if (display_ == nullptr)
    return found;
  const IgnoredXErrors ignored(display_);
  const Atom tooltip = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
  walk(display_, DefaultRootWindow(display_), kSearchDepth, [&](Window window) {
    XWindowAttributes attributes;
    if (windowPid(display_, window) == pid && netWindowName(display_, window) == title &&
        XGetWindowAttributes(display_, window, &attributes) != 0 &&
        attributes.override_redirect != 0 && attributes.map_state == IsViewable &&
        windowType(display_, window) != tooltip) {
      // The window passed the tests a moment ago but may be gone by now; it is then left out.
      // Siblings are listed from the bottom of the stack to the top.
      if (const std::optional<ProgramWindow> described = describe(display_, window))
        found.push_back(*described);
    }
  });
  return found;
}

// Asks the window to close the way a window manager does, so the program runs its own close
// handling and may stay open. Nothing is waited for; a caller has to poll for the effect.
void ProgramWindows::requestClose(unsigned long window) {
  if (display_ == nullptr)
    return;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // An empty event mask sends the event to the client that created the window, whatever events it
  // has selected.
  XSendEvent(display_, window, False, NoEventMask, &event);
  // No reply is awaited here, so without the flush the message could stay in Xlib's output buffer.
  XFlush(display_);
}

std::optional<std::uint32_t> ProgramWindows::pixel(unsigned long window, QPoint at) {
  if (display_ == nullptr)
    return std::nullopt;
  XErrorHandler previous = XSetErrorHandler(&ignoreXError);
  // The point is relative to the window. An unmapped window or a point outside it is an X error,
  // which is ignored and leaves the image null.
  XImage* image = XGetImage(display_, window, at.x(), at.y(), 1, 1, AllPlanes, ZPixmap);
  XSync(display_, False);
  XSetErrorHandler(previous);
  if (image == nullptr)
    return std::nullopt;
  // Only the low 24 bits are kept below, so 0xFF336699 gives 0x336699.
  const unsigned long value = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // The 24-bit true-colour visual of the test servers.
  return static_cast<std::uint32_t>(value & 0xFFFFFF);
}

ProgramWindows::Pixels ProgramWindows::grab(unsigned long window) {
  if (display_ == nullptr)
    return {};
  const IgnoredXErrors ignored(display_);
  XWindowAttributes attributes;
  XImage* image = nullptr;
  // The whole window comes over in a single request. It fails, and the result is empty, when the
  // window is unmapped or lies partly off the screen.
  if (XGetWindowAttributes(display_, window, &attributes) != 0)
    image = XGetImage(display_, window, 0, 0, unsigned(attributes.width),
                      unsigned(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr)
    return {};
  Pixels pixels{QSize(image->width, image->height), {}};
  // Pixels are stored row by row, so (x, y) is at index y * width + x: in an image 100 wide, (3,
  // 2) is at 203.
  pixels.rgb.reserve(std::size_t(image->width) * std::size_t(image->height));
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      pixels.rgb.push_back(std::uint32_t(XGetPixel(image, x, y) & 0xFFFFFF));
  XDestroyImage(image);
  return pixels;
}

std::optional<QRect> ProgramWindows::workArea() {
  if (display_ == nullptr)
    return std::nullopt;
  // The property holds x, y, width and height for each desktop in turn; four items are those of
  // the first desktop. X errors need no guard here, since the root window does not vanish.
  const std::vector<long> area =
      items(display_, DefaultRootWindow(display_), "_NET_WORKAREA", XA_CARDINAL, 4);
  if (area.size() != 4)
    return std::nullopt;
  return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

unsigned long ProgramWindows::activeWindow() {
  if (display_ == nullptr)
    return 0;
  // The property may itself hold 0 when no window is active, so 0 covers that case as well as a
  // missing property.
  return firstItem(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW)
      .value_or(0);
}

unsigned long ProgramWindows::topWindow() {
  if (display_ == nullptr)
    return 0;
  // The window manager lists its windows from bottom to top, so the last is the topmost. The limit
  // must exceed the number of windows, or the last item read would not be the top one.
  // Override-redirect popups are not managed and do not appear.
  const std::vector<long> stacking = items(display_, DefaultRootWindow(display_),
                                           "_NET_CLIENT_LIST_STACKING", XA_WINDOW, kMaxWindows);
  return stacking.empty() ? 0 : static_cast<unsigned long>(stacking.back());
}

std::optional<long> ProgramWindows::wmState(unsigned long window) {
  if (display_ == nullptr)
    return std::nullopt;
  const IgnoredXErrors ignored(display_);
  const Atom state = XInternAtom(display_, "WM_STATE", True);
  if (state == None)
    return std::nullopt;
  // WM_STATE serves as both the name and the type of this property. Its first item is the state,
  // such as NormalState or IconicState; a window without the property gives no value.
  const std::optional<unsigned long> value = firstItem(display_, window, "WM_STATE", state);
  if (!value)
    return std::nullopt;
  return static_cast<long>(*value);
}

// X has no request that asks for the time, so a property change is provoked and the timestamp of
// its event is read. The window is never mapped and exists only for this call.
unsigned long ProgramWindows::serverTime() {
  if (display_ == nullptr)
    return 0;
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  attributes.override_redirect = True;
  const Window window =
      XCreateWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, CopyFromParent,
                    InputOnly, CopyFromParent, CWEventMask | CWOverrideRedirect, &attributes);
  // Appending nothing leaves the name as it is but still raises the event. Property events were
  // selected when the window was created; without that, the wait below would block for good.
  XChangeProperty(display_, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XWindowEvent(display_, window, PropertyChangeMask, &event);
  XDestroyWindow(display_, window);
  XSync(display_, False);
  return event.xproperty.time;
}

QSize ProgramWindows::screenSize() {
  if (display_ == nullptr)
    return {};
  // These sizes come from Xlib's record of the screen made on connecting, so no request is sent.
  const int screen = DefaultScreen(display_);
  return QSize(DisplayWidth(display_, screen), DisplayHeight(display_, screen));
}

}  // namespace orvane::testing
