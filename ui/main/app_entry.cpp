#include <QCoroTask>
#include <memory>

#include "bridge/src/channel/orvane_platform.h"
#include "core/src/util/logger.h"
#include "engine/src/engine.h"

#define ORVANE_APP_EXPORT __attribute__((visibility("default")))

namespace {

// Owns the facade while it asks; nothing awaits this task, so it reports its own failure.
QCoro::Task<> reportContractVersion(std::unique_ptr<orvane::OrvanePlatform> platform) {
  const orvane::Logger log(QStringLiteral("orvane.app.runtime"));
  try {
    const std::int64_t version = co_await platform->ensureContractVersion();
    log.info(QStringLiteral("platform contract version %1").arg(version));
  } catch (const std::exception& error) {
    log.severe(QStringLiteral("platform channel contract check failed: ") +
               QString::fromUtf8(error.what()));
  }
}

}  // namespace

// The one symbol libApp.so exports: the host resolves it with QLibrary and calls it on the
// main thread once the plug-ins are registered, before it runs the event loop. Returns 0 when
// the application started.
extern "C" ORVANE_APP_EXPORT int orvaneAppMain(orvane::engine::Engine* engine) {
  orvane::configureLogging();
  if (engine == nullptr) {
    orvane::Logger(QStringLiteral("orvane.app.bootstrap")).severe(QStringLiteral("no engine"));
    return 1;
  }
  reportContractVersion(std::make_unique<orvane::OrvanePlatform>(engine->applicationMessenger()));
  return 0;
}
