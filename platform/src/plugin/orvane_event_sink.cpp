/*
 * Stamps an event with its name and hands it to the current listener on the main thread, at once
 * or through the event queue.
 */
#include "platform/src/plugin/orvane_event_sink.h"

#include <QCoreApplication>
#include <QThread>

namespace orvane::platform {

void OrvaneEventSink::send(const QString& type, engine::EncodableMap payload) {
  payload.insert(QStringLiteral("type"), type);
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr)
    return;
  if (QThread::currentThread() == app->thread()) {
    deliver(payload);
    return;
  }
  // The weak reference lets the sink die first; an event sent on the main thread meanwhile
  // overtakes this one.
  QMetaObject::invokeMethod(
      app,
      [self = weak_from_this(), event = std::move(payload)] {
        if (auto sink = self.lock())
          sink->deliver(event);
      },
      Qt::QueuedConnection);
}

void OrvaneEventSink::deliver(const engine::EncodableMap& event) const {
  if (sink_)
    sink_->success(event);
}

}  // namespace orvane::platform
