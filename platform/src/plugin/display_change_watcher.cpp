/*
 * Funnels the signals of the application and of its screens into schedule(), which queues a single
 * deliver() however many arrive before it runs.
 */
#include "platform/src/plugin/display_change_watcher.h"

#include <QGuiApplication>
#include <QScreen>

namespace orvane::platform {

DisplayChangeWatcher::DisplayChangeWatcher(QObject* parent) : QObject(parent) {
  auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (gui == nullptr)
    return;
  connect(gui, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    // The constructor's loop covers only the screens present at that moment; a later one has to be
    // connected here, or its geometry changes would go unnoticed.
    watchScreen(screen);
    schedule();
  });
  connect(gui, &QGuiApplication::screenRemoved, this, &DisplayChangeWatcher::schedule);
  connect(gui, &QGuiApplication::primaryScreenChanged, this, &DisplayChangeWatcher::schedule);
  for (QScreen* screen : QGuiApplication::screens())
    watchScreen(screen);
}

void DisplayChangeWatcher::watchScreen(QScreen* screen) {
  // A removed screen is destroyed, which ends these connections.
  connect(screen, &QScreen::geometryChanged, this, &DisplayChangeWatcher::schedule);
  connect(screen, &QScreen::availableGeometryChanged, this, &DisplayChangeWatcher::schedule);
}

void DisplayChangeWatcher::schedule() {
  if (pending_)
    return;
  pending_ = true;
  QMetaObject::invokeMethod(this, &DisplayChangeWatcher::deliver, Qt::QueuedConnection);
}

void DisplayChangeWatcher::deliver() {
  // Cleared before the signal, so a change raised by a slot of changed() queues another delivery.
  pending_ = false;
  emit changed();
}

}  // namespace orvane::platform
