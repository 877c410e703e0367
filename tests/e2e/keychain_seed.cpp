// Seeds the Secret Service of the session bus in its environment the way the application
// stores its secrets: the store the runtime builds, over the engine's keychain plug-in, under the
// service that LUMETH_KEYCHAIN_SERVICE names. Reads "<item>\t<value>" lines from standard input
// (secrets stay off the command line) and exits 0 once every item is written.
#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <cstdio>

#include "core/src/auth/secure_store_service.h"
#include "core/src/ports/secure_store.h"
#include "engine/plugins/keychain/keychain_plugin.h"
#include "engine/src/engine.h"
#include "tests/support/run_task.h"
#include "ui/runtime/runtime_ports.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  orvane::engine::Engine engine;
  orvaneKeychainRegister(&engine);
  const auto store = orvane::RuntimePorts::standard().secureStore(
      engine.applicationMessenger(),
      orvane::resolveSecureStoreService(QProcessEnvironment::systemEnvironment()));
  QFile input;
  if (!input.open(stdin, QIODevice::ReadOnly))
    return 2;
  try {
    for (const QByteArray& line : input.readAll().split('\n')) {
      const qsizetype tab = line.indexOf('\t');
      if (tab <= 0)
        continue;
      orvane::test::runTask(
          store->write(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1))));
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "keychain seed failed: %s\n", failure.what());
    return 1;
  }
  return 0;
}
