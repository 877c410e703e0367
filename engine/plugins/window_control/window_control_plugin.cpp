#include "engine/plugins/window_control/window_control_plugin.h"

#include <qguiapplication_platform.h>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>
#include <algorithm>
#include <span>

#include "engine/plugins/window_control/window_control_wire.h"
#include "engine/plugins/window_control/window_placement.h"

// After Qt: Xlib's macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xproto.h>

namespace orvane::engine {

namespace {

using namespace window_control;

Q_LOGGING_CATEGORY(lcWindowControl, "orvane.engine.window_control")

int intArgument(const EncodableMap& arguments, const char* key, int fallback) {
  const EncodableValue* value = arguments.find(QString::fromLatin1(key));
  if (value == nullptr || value->getIf<std::int64_t>() == nullptr)
    return fallback;
  return static_cast<int>(std::clamp<std::int64_t>(value->toInt(), 0, 100000));
}

bool boolArgument(const EncodableValue& arguments, const char* key) {
  const EncodableMap* map = arguments.getIf<EncodableMap>();
  if (map == nullptr)
    return false;
  const EncodableValue* value = map->find(QString::fromLatin1(key));
  return value != nullptr && value->getIf<bool>() != nullptr && value->toBool();
}

// The property in which the window manager announces the frame it put around a window.
constexpr const char* kFrameExtentsProperty = "_NET_FRAME_EXTENTS";
// Set in an X event's type when another client sent it.
constexpr std::uint8_t kSentEventFlag = 0x80;

Display* x11Display() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->display() : nullptr;
}

// The frame the window manager announces around `window`'s client area; none until it has
// framed it. Qt's own frame margins are not used: it caches them, and may take them while the
// window manager is still building the frame (seen with openbox under load: margins of minus the
// client's size, from a frame not yet sized, which sent a grown window off the screen).
std::optional<QMargins> announcedFrameMargins(const QWidget& window) {
  Display* display = x11Display();
  if (display == nullptr || !window.testAttribute(Qt::WA_WState_Created))
    return std::nullopt;
  const Atom property = XInternAtom(display, kFrameExtentsProperty, True);
  if (property == None)
    return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<QMargins> margins;
  if (XGetWindowProperty(display, static_cast<::Window>(window.internalWinId()), property, 0, 4,
                         False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && type == XA_CARDINAL && format == 32)
    margins = frameMarginsFromExtents(std::span(reinterpret_cast<const long*>(data), count));
  if (data != nullptr)
    XFree(data);
  return margins;
}

QString stringArgument(const EncodableValue& arguments, const char* key) {
  const EncodableMap* map = arguments.getIf<EncodableMap>();
  if (map == nullptr)
    return {};
  const EncodableValue* value = map->find(QString::fromLatin1(key));
  return value != nullptr && value->getIf<QString>() != nullptr ? value->toString() : QString();
}

Qt::Edges resizeEdges(const QString& edge) {
  if (edge == QLatin1String("topLeft"))
    return Qt::TopEdge | Qt::LeftEdge;
  if (edge == QLatin1String("topRight"))
    return Qt::TopEdge | Qt::RightEdge;
  return Qt::TopEdge;
}

}  // namespace

WindowControlPlugin& WindowControlPlugin::registerWith(Engine& engine, QWidget& window) {
  PluginRegistrar& registrar = engine.plugins().registrarFor(QString::fromLatin1(kPluginName));
  auto plugin = std::make_unique<WindowControlPlugin>(registrar.messenger(), window);
  WindowControlPlugin& registered = *plugin;
  registrar.addPlugin(std::move(plugin));
  return registered;
}

WindowControlPlugin::WindowControlPlugin(BinaryMessenger& messenger, QWidget& window)
    : window_(&window),
      methods_(messenger, QString::fromLatin1(kMethodChannel)),
      events_(messenger, QString::fromLatin1(kEventChannel)) {
  window.installEventFilter(this);
  if (QCoreApplication* application = QCoreApplication::instance())
    application->installNativeEventFilter(this);
  maximized_ = window.isMaximized();
  // A screen that changes its size or its panels, comes or goes may leave the window off it.
  if (qGuiApp != nullptr) {
    for (QScreen* screen : QGuiApplication::screens())
      watchScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
      watchScreen(screen);
      keepOnScreen();
    });
    // Queued: the window is moved to a remaining screen after the signal.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &WindowControlPlugin::keepOnScreen,
            Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this,
            &WindowControlPlugin::keepOnScreen);
  }
  methods_.setMethodCallHandler(
      [this](const MethodCall& call, MethodResult result) { handle(call, result); });
  events_.setStreamHandler(
      StreamHandler{[this](const EncodableValue&, EventSink sink) { sink_ = std::move(sink); },
                    [this](const EncodableValue&) { sink_.reset(); }});
}

WindowControlPlugin::~WindowControlPlugin() {
  methods_.setMethodCallHandler({});
  if (window_)
    window_->removeEventFilter(this);
}

void WindowControlPlugin::handle(const MethodCall& call, const MethodResult& result) {
  QWidget* window = window_.data();
  if (window == nullptr) {
    result.error(QStringLiteral("no_window"), QStringLiteral("the main window is gone"));
    return;
  }
  const QString& method = call.method;
  if (method == QLatin1String("configure")) {
    const EncodableMap* arguments = call.arguments.getIf<EncodableMap>();
    if (arguments == nullptr) {
      result.error(QStringLiteral("bad_arguments"), QStringLiteral("configure takes a map"));
      return;
    }
    configure(*arguments);
  } else if (method == QLatin1String("setPreventClose")) {
    preventClose_ = boolArgument(call.arguments, "prevent");
  } else if (method == QLatin1String("show")) {
    // A minimised window comes back as it was.
    if (window->isMinimized())
      window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
  } else if (method == QLatin1String("hide")) {
    window->hide();
  } else if (method == QLatin1String("focus")) {
    window->raise();
    window->activateWindow();
  } else if (method == QLatin1String("close")) {
    window->close();
  } else if (method == QLatin1String("minimize")) {
    window->showMinimized();
  } else if (method == QLatin1String("maximize")) {
    window->showMaximized();
  } else if (method == QLatin1String("unmaximize")) {
    window->showNormal();
  } else if (method == QLatin1String("isMaximized")) {
    result.success(window->isMaximized());
    return;
  } else if (method == QLatin1String("hasSystemTray")) {
    // The X11 tray's selection owner or a status-notifier host, as Qt finds them now.
    result.success(QSystemTrayIcon::isSystemTrayAvailable());
    return;
  } else if (method == QLatin1String("startDragging")) {
    if (QWindow* handle = window->windowHandle())
      handle->startSystemMove();
  } else if (method == QLatin1String("startResizing")) {
    if (QWindow* handle = window->windowHandle())
      handle->startSystemResize(resizeEdges(stringArgument(call.arguments, "edge")));
  } else if (method == QLatin1String("popUpWindowMenu")) {
    // The window manager draws the window menu; there is nothing to pop up from here.
    qCDebug(lcWindowControl) << "window menu requested; the window manager owns it";
  } else if (method == QLatin1String("setBrightness")) {
    setDarkVariant(stringArgument(call.arguments, "brightness") == QLatin1String("dark"));
  } else {
    result.notImplemented();
    return;
  }
  result.success();
}

void WindowControlPlugin::configure(const EncodableMap& arguments) {
  QWidget& window = *window_;
  const QString title = arguments.value(QStringLiteral("title")).getIf<QString>() != nullptr
                            ? arguments.value(QStringLiteral("title")).toString()
                            : QString();
  if (!title.isEmpty())
    window.setWindowTitle(title);
  minimum_ =
      QSize(intArgument(arguments, "minimumWidth", 0), intArgument(arguments, "minimumHeight", 0));
  const int width = intArgument(arguments, "width", -1);
  const int height = intArgument(arguments, "height", -1);
  // Without a size the window keeps the one it has, each side raised to the minimum.
  wanted_ = width > 0 && height > 0 ? QSize(width, height) : window.size();
  centreWanted_ = width > 0 && height > 0 &&
                  arguments.value(QStringLiteral("center")).getIf<bool>() != nullptr &&
                  arguments.value(QStringLiteral("center")).toBool();
  configured_ = true;
  placeOnceFramed_ = !place();
  placeWhenMapped_ = !window.testAttribute(Qt::WA_Mapped);
}

QRect WindowControlPlugin::availableArea() const {
  const QScreen* screen =
      window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

bool WindowControlPlugin::place() {
  QWidget& window = *window_;
  const std::optional<QMargins> frame = announcedFrameMargins(window);
  const QMargins margins = frame.value_or(QMargins());
  const QRect area = availableArea();
  const FittedWindowSize fitted = fittedToArea(wanted_, minimum_, margins, area);
  // A smaller minimum first, so that the geometry below is not held to the old one.
  window.setMinimumSize(fitted.minimum.boundedTo(window.minimumSize()));
  if (centreWanted_ && area.isValid()) {
    // The frame is centred (centring the client area alone would push a window nearly as tall
    // as the screen below its bottom edge by the height of the title bar), but the client area
    // is what is placed: Qt would turn a frame position into the client's with its cached
    // margins. Size and position go in one request: Qt sends its cached position with every
    // resize, which may be older than the window manager's placement.
    window.setGeometry(QRect(centredClientPosition(fitted.size, margins, area), fitted.size));
  } else {
    // Kept where it is, or moved by as little as it takes to lie whole in the area, title bar
    // included: a frame saved on a larger screen, or a screen that shrank or went, would leave
    // the window's buttons out of reach. Again size and position in one request.
    const QRect client(window.geometry().topLeft(), fitted.size);
    const QPoint at = keptClientPosition(client, margins, area);
    if (at != client.topLeft() || fitted.size != window.size())
      window.setGeometry(QRect(at, fitted.size));
  }
  window.setMinimumSize(fitted.minimum);
  return frame.has_value();
}

void WindowControlPlugin::watchScreen(QScreen* screen) {
  connect(screen, &QScreen::availableGeometryChanged, this, &WindowControlPlugin::keepOnScreen);
  connect(screen, &QScreen::geometryChanged, this, &WindowControlPlugin::keepOnScreen);
}

void WindowControlPlugin::keepOnScreen() {
  // Before the application configured the window there are no sizes to keep; a maximised or
  // full-screen window is the window manager's to fit.
  if (!configured_ || window_.isNull() || window_->isMaximized() || window_->isFullScreen())
    return;
  wanted_ = window_->size();
  centreWanted_ = false;
  placeOnceFramed_ = !place();
}

bool WindowControlPlugin::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_.data())
    return false;
  if (event->type() == QEvent::Close && preventClose_) {
    event->ignore();
    sendEvent(kCloseRequestedEvent);
    return true;
  }
  if (event->type() == QEvent::WindowStateChange) {
    const bool maximized = window_->isMaximized();
    if (maximized != maximized_) {
      maximized_ = maximized;
      sendEvent(maximized ? kMaximizedEvent : kUnmaximizedEvent);
    }
  }
  return false;
}

bool WindowControlPlugin::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  // The window manager framing the window need not move its client area; the announcement of
  // the frame is what tells. Once it is known, the window is placed again, the frame counted;
  // and once more when it is mapped, since the window manager places a window as it maps it.
  if ((!placeOnceFramed_ && !placeWhenMapped_) || window_.isNull() ||
      !window_->testAttribute(Qt::WA_WState_Created) || eventType != "xcb_generic_event_t")
    return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const auto type = event->response_type & ~kSentEventFlag;
  if (type == XCB_MAP_NOTIFY) {
    const auto* mapped = static_cast<const xcb_map_notify_event_t*>(message);
    if (placeWhenMapped_ && mapped->window == window_->internalWinId()) {
      placeWhenMapped_ = false;
      placeOnceFramed_ = !place();
    }
    return false;
  }
  if (type != XCB_PROPERTY_NOTIFY || !placeOnceFramed_)
    return false;
  const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
  Display* display = x11Display();
  if (display == nullptr || notify->window != window_->internalWinId() ||
      notify->atom != XInternAtom(display, kFrameExtentsProperty, False))
    return false;
  placeOnceFramed_ = !place();
  return false;
}

void WindowControlPlugin::sendEvent(const char* type) {
  if (sink_)
    sink_->success(EncodableMap{{QStringLiteral("type"), QString::fromLatin1(type)}});
}

void WindowControlPlugin::setDarkVariant(bool dark) {
  // The decorations of GTK-themed window managers follow this property of the window.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->display() == nullptr || window_.isNull())
    return;
  Display* display = x11->display();
  const auto window = static_cast<::Window>(window_->winId());
  const Atom property = XInternAtom(display, "_GTK_THEME_VARIANT", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const QByteArray variant = dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
  XChangeProperty(display, window, property, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(variant.constData()),
                  static_cast<int>(variant.size()));
  XFlush(display);
}

}  // namespace orvane::engine
