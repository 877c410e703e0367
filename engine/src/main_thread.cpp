#include "engine/src/main_thread.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>

#include "engine/src/engine_log.h"

namespace orvane::engine {

void postToMainThread(std::function<void()> work) {
  QCoreApplication* app = QCoreApplication::instance();
  Q_ASSERT_X(app != nullptr, "postToMainThread", "the engine needs a QCoreApplication");
  if (app == nullptr)
    return;
  // The application object lives until the process ends, unlike any object of the engine,
  // so it is a safe target from every thread.
  QMetaObject::invokeMethod(
      app,
      [work = std::move(work)] {
        try {
          work();
        } catch (const std::exception& error) {
          qCCritical(lcEngine) << "message delivery threw:" << error.what();
        } catch (...) {
          qCCritical(lcEngine) << "message delivery threw an unknown exception";
        }
      },
      Qt::QueuedConnection);
}

bool isMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace orvane::engine
