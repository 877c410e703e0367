/*
 * Turns window operations into named messages on a method channel and the plug-in's events into
 * listener calls. Commands go through `call`, which waits for the reply and drops its value, while
 * the two queries read a bool out of theirs. State changes come back separately, through the event
 * channel and `onEvent`, so a finished command does not itself notify the listener. Listening
 * starts in the constructor and ends in the destructor.
 */
#include "ui/shell/window_manager_host.h"

#include "engine/plugins/window_control/window_control_wire.h"

namespace orvane {

namespace {

namespace wire = engine::window_control;

// These strings are the values sent under "edge", so changing one changes the message the plug-in
// receives.
QString edgeName(WindowResizeEdge edge) {
  switch (edge) {
    case WindowResizeEdge::topLeft:
      return QStringLiteral("topLeft");
    case WindowResizeEdge::topRight:
      return QStringLiteral("topRight");
    case WindowResizeEdge::top:
      break;
  }
  return QStringLiteral("top");
}

}  // namespace

WindowManagerHost::WindowManagerHost(engine::BinaryMessenger& messenger, QObject* parent)
    : QObject(parent),
      methods_(messenger, QString::fromLatin1(wire::kMethodChannel)),
      events_(messenger, QString::fromLatin1(wire::kEventChannel)) {
  // Connected before listening starts, so that no event can arrive without a receiver.
  connect(&events_, &engine::EventChannel::eventReceived, this, &WindowManagerHost::onEvent);
  events_.listen();
}

WindowManagerHost::~WindowManagerHost() {
  // Runs while both channels are still alive, since members are destroyed after this body.
  if (events_.isListening())
    events_.cancel();
}

// Both parameters are taken by value so that the coroutine frame owns them while it is suspended;
// references could dangle once the caller has returned its task.
QCoro::Task<void> WindowManagerHost::call(QString method, engine::EncodableValue arguments) {
  auto calling = methods_.invokeMethod(std::move(method), std::move(arguments));
  co_await calling;
}

QCoro::Task<void> WindowManagerHost::configure(bool center, QSize minimumSize,
                                               std::optional<QSize> size, QString title) {
  engine::EncodableMap arguments{
      {QStringLiteral("center"), center},
      {QStringLiteral("minimumWidth"), std::int64_t{minimumSize.width()}},
      {QStringLiteral("minimumHeight"), std::int64_t{minimumSize.height()}},
      {QStringLiteral("title"), title},
  };
  // Without a size the plug-in keeps the current one, each side raised to the minimum.
  if (size) {
    // Width and height are sent together or not at all: their absence is what tells the plug-in to
    // keep the current size.
    arguments.insert(QStringLiteral("width"), std::int64_t{size->width()});
    arguments.insert(QStringLiteral("height"), std::int64_t{size->height()});
  }
  // This is a plain function handing on the task of `call`, so the map must be moved in rather
  // than referred to after the return.
  return call(QStringLiteral("configure"), std::move(arguments));
}

QCoro::Task<void> WindowManagerHost::setPreventClose(bool prevent) {
  return call(QStringLiteral("setPreventClose"),
              engine::EncodableMap{{QStringLiteral("prevent"), prevent}});
}

QCoro::Task<void> WindowManagerHost::show() {
  return call(QStringLiteral("show"));
}

QCoro::Task<void> WindowManagerHost::hide() {
  return call(QStringLiteral("hide"));
}

QCoro::Task<void> WindowManagerHost::focus() {
  return call(QStringLiteral("focus"));
}

QCoro::Task<void> WindowManagerHost::close() {
  return call(QStringLiteral("close"));
}

QCoro::Task<void> WindowManagerHost::minimize() {
  return call(QStringLiteral("minimize"));
}

QCoro::Task<void> WindowManagerHost::maximize() {
  return call(QStringLiteral("maximize"));
}

QCoro::Task<void> WindowManagerHost::unmaximize() {
  return call(QStringLiteral("unmaximize"));
}

QCoro::Task<bool> WindowManagerHost::isMaximized() {
  auto asking = methods_.invokeMethod(QStringLiteral("isMaximized"));
  const engine::EncodableValue answer = co_await asking;
  // An answer that is not a bool counts as false; the type is checked before the value is read.
  co_return answer.getIf<bool>() != nullptr&& answer.toBool();
}

QCoro::Task<bool> WindowManagerHost::hasSystemTray() {
  auto asking = methods_.invokeMethod(QStringLiteral("hasSystemTray"));
  const engine::EncodableValue answer = co_await asking;
  // As in `isMaximized`, any other kind of answer means false, here no tray.
  co_return answer.getIf<bool>() != nullptr&& answer.toBool();
}

QCoro::Task<void> WindowManagerHost::startDragging() {
  return call(QStringLiteral("startDragging"));
}

QCoro::Task<void> WindowManagerHost::startResizing(WindowResizeEdge edge) {
  return call(QStringLiteral("startResizing"),
              engine::EncodableMap{{QStringLiteral("edge"), edgeName(edge)}});
}

QCoro::Task<void> WindowManagerHost::popUpWindowMenu() {
  return call(QStringLiteral("popUpWindowMenu"));
}

QCoro::Task<void> WindowManagerHost::setBrightness(WindowBrightness brightness) {
  // Any value but dark is sent as "light".
  return call(
      QStringLiteral("setBrightness"),
      engine::EncodableMap{{QStringLiteral("brightness"), brightness == WindowBrightness::dark
                                                              ? QStringLiteral("dark")
                                                              : QStringLiteral("light")}});
}

// Expects a map whose "type" entry is a string naming the event. Anything else, and any name not
// matched below, is ignored without an error.
void WindowManagerHost::onEvent(const engine::EncodableValue& event) {
  const engine::EncodableMap* map = event.getIf<engine::EncodableMap>();
  // `this->` is needed because the local variable hides the method of the same name.
  WindowListener* const listener = this->listener();
  // An event that comes while no listener is set is dropped, not kept for a later one.
  if (map == nullptr || listener == nullptr)
    return;
  const engine::EncodableValue type = map->value(QStringLiteral("type"));
  if (type.getIf<QString>() == nullptr)
    return;
  const QString& name = type.toString();
  if (name == QLatin1String(wire::kCloseRequestedEvent))
    listener->windowCloseRequested();
  else if (name == QLatin1String(wire::kMaximizedEvent))
    listener->windowMaximized();
  else if (name == QLatin1String(wire::kUnmaximizedEvent))
    listener->windowUnmaximized();
}

}  // namespace orvane
