/*
 * Asks the X server which window is active and what that window declares about itself, then turns
 * the answers into an application id, a name and an executable path. The properties go through one
 * bounded reader that owns the memory Xlib returns, so its callers check only the format and the
 * number of items. The last step, foregroundApplicationOf, makes no X request and works on the
 * collected facts and the proc file system alone.
 */
#include "platform/src/os/x11/x11_window_facts.h"

#include <QFileInfo>
#include <memory>

#include "platform/src/os/x11/x11_display.h"

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvane::platform {

namespace {

// Property values are read up to this many 32-bit units: a class name or an id is far shorter.
constexpr long kPropertyLengthBound = 1024;

// Xlib allocates property data, so it must go back through XFree, not delete.
struct XFreeDeleter {
  void operator()(unsigned char* data) const {
    if (data != nullptr)
      XFree(data);
  }
};

// `items` counts elements of `format` bits, not bytes: one window id of format 32 is one item, yet
// takes 8 bytes here where long has 64 bits.
struct Property {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  std::unique_ptr<unsigned char, XFreeDeleter> data;
};

// Reads at most 1024 units of 4 bytes, 4096 bytes in all; a longer value is cut there and the
// rest, counted in `after`, is ignored.
std::optional<Property> readProperty(X11Display& display, Window window, Atom name) {
  Property property;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display.handle(), window, name, 0, kPropertyLengthBound, False,
                         AnyPropertyType, &property.type, &property.format, &property.items, &after,
                         &data) != Success)
    return std::nullopt;
  // Ownership is taken before the tests below, so the early return frees the data too. A property
  // the window lacks is no failed call: it succeeds with the type None.
  property.data.reset(data);
  if (property.type == None || data == nullptr)
    return std::nullopt;
  return property;
}

// Blank text counts as absent, which lets a caller go on to its next source.
std::optional<QString> readText(X11Display& display, Window window, const char* name) {
  const std::optional<Property> property = readProperty(display, window, display.atom(name));
  if (!property || property->format != 8 || property->items == 0)
    return std::nullopt;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(property->data.get()),
                                         static_cast<qsizetype>(property->items))
                           .trimmed();
  if (text.isEmpty())
    return std::nullopt;
  return text;
}

// A desktop-file id without its extension; a KDE property may hold a path.
QString desktopIdWithoutExtension(QString id) {
  // The path goes first, then the 8 characters of ".desktop":
  // "/usr/share/applications/editor.desktop" becomes "editor".
  const qsizetype slash = id.lastIndexOf(u'/');
  if (slash >= 0)
    id = id.mid(slash + 1);
  if (id.endsWith(QStringLiteral(".desktop")))
    id.chop(8);
  return id;
}

}  // namespace

std::optional<unsigned long> activeWindow(X11Display& display) {
  const std::optional<Property> property =
      readProperty(display, display.root(), display.atom("_NET_ACTIVE_WINDOW"));
  // Waiting for a reply can also pull events into Xlib's own queue, where the socket no longer
  // announces them, so a dispatch is requested even when the property is missing.
  display.scheduleDispatch();
  if (!property || property->format != 32 || property->items == 0)
    return std::nullopt;
  // Format 32 data arrives as an array of long.
  const auto window =
      static_cast<Window>(reinterpret_cast<const unsigned long*>(property->data.get())[0]);
  // A window manager can keep the property and set it to 0 while no window is active.
  if (window == None)
    return std::nullopt;
  return window;
}

std::optional<X11WindowFacts> readWindowFacts(X11Display& display, unsigned long window) {
  X11WindowFacts facts;
  XClassHint hint{};
  if (XGetClassHint(display.handle(), window, &hint) != 0) {
    facts.instance = QString::fromUtf8(hint.res_name);
    facts.windowClass = QString::fromUtf8(hint.res_class);
    // fromUtf8 has copied both strings, and Xlib allocated each on its own, so each is freed on
    // its own.
    XFree(hint.res_name);
    XFree(hint.res_class);
  } else {
    // A window without WM_CLASS may still be alive: ask for its attributes to tell.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display.handle(), window, &attributes) == 0) {
      display.scheduleDispatch();
      return std::nullopt;
    }
  }
  if (const std::optional<Property> pid =
          readProperty(display, window, display.atom("_NET_WM_PID"));
      pid && pid->format == 32 && pid->items > 0)
    facts.pid = static_cast<qint64>(reinterpret_cast<const unsigned long*>(pid->data.get())[0]);
  facts.desktopId = readText(display, window, "_GTK_APPLICATION_ID");
  if (!facts.desktopId)
    facts.desktopId = readText(display, window, "_KDE_NET_WM_DESKTOP_FILE");
  if (facts.desktopId) {
    // An id with nothing left, such as a path ending in a slash, is dropped so that the window
    // class can serve as the application id.
    facts.desktopId = desktopIdWithoutExtension(*facts.desktopId);
    if (facts.desktopId->isEmpty())
      facts.desktopId.reset();
  }
  display.scheduleDispatch();
  return facts;
}

// With the class "Editor" and the id "org.example.editor", the id becomes appId and the class the
// name; without the id both are "Editor".
ForegroundApplication foregroundApplicationOf(const X11WindowFacts& facts,
                                              const QString& procRoot) {
  ForegroundApplication application;
  if (facts.desktopId)
    application.appId = facts.desktopId;
  else if (!facts.windowClass.isEmpty())
    application.appId = facts.windowClass;
  application.name =
      !facts.windowClass.isEmpty() ? facts.windowClass : application.appId.value_or(QString());
  if (facts.pid && *facts.pid > 0) {
    // canonicalFilePath follows the link and returns an empty string when it cannot be resolved,
    // for instance because the process has ended; processPath then stays unset.
    const QString target =
        QFileInfo(procRoot + QStringLiteral("/%1/exe").arg(*facts.pid)).canonicalFilePath();
    if (!target.isEmpty())
      application.processPath = target;
  }
  return application;
}

}  // namespace orvane::platform
