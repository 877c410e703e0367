/*
 * Reads, writes and deletes secrets through asynchronous qtkeychain jobs, answering each call
 * once. A call is checked and turned into a job in handle, which then shares one PendingCall
 * between the job's finished signal and a time-out timer; whichever comes first answers, and the
 * other finds the call already answered. Neither callback refers to the plug-in, so a job under
 * way does not depend on its lifetime.
 */
#include "engine/plugins/keychain/keychain_plugin.h"

#include <qt6keychain/keychain.h>
#include <QTimer>
#include <memory>

#include "engine/plugins/keychain/keychain_wire.h"
#include "engine/src/engine.h"

namespace orvane::engine {

namespace wire = keychain_wire;

namespace {

// These strings go to the application as error codes, so changing one changes the channel's
// contract. The switch has no default, which lets the compiler point out an enumerator without a
// case; a value outside the list still ends as "OtherError".
QString errorName(QKeychain::Error error) {
  switch (error) {
    case QKeychain::NoError:
      return QStringLiteral("NoError");
    case QKeychain::EntryNotFound:
      return QStringLiteral("EntryNotFound");
    case QKeychain::CouldNotDeleteEntry:
      return QStringLiteral("CouldNotDeleteEntry");
    case QKeychain::AccessDeniedByUser:
      return QStringLiteral("AccessDeniedByUser");
    case QKeychain::AccessDenied:
      return QStringLiteral("AccessDenied");
    case QKeychain::NoBackendAvailable:
      return QStringLiteral("NoBackendAvailable");
    case QKeychain::NotImplemented:
      return QStringLiteral("NotImplemented");
    case QKeychain::OtherError:
      break;
  }
  return QStringLiteral("OtherError");
}

// Missing and non-string values both read as empty text, which handle refuses for the service and
// the key.
QString stringArgument(const EncodableMap& map, const char* key) {
  const EncodableValue value = map.value(QString::fromLatin1(key));
  return value.isString() ? value.toString() : QString();
}

// Answers one call once: from the job's end or from the time-out, whichever comes first.
struct PendingCall {
  MethodResult result;
  bool answered = false;

  // The flag is raised before `how` runs, so a second answer made from within it is ignored too.
  // There is no lock: the timer and the job both call this on the main thread.
  void answer(const std::function<void(const MethodResult&)>& how) {
    if (answered)
      return;
    answered = true;
    how(result);
  }
};

}  // namespace

KeychainPlugin::KeychainPlugin(BinaryMessenger& messenger)
    : channel_(messenger, QString::fromLatin1(wire::kMethodChannel)) {
  channel_.setMethodCallHandler(
      [this](const MethodCall& call, MethodResult result) { handle(call, result); });
}

KeychainPlugin::~KeychainPlugin() {
  channel_.setMethodCallHandler({});
}

void KeychainPlugin::registerWith(PluginRegistrar& registrar) {
  registrar.addPlugin(std::make_unique<KeychainPlugin>(registrar.messenger()));
}

void KeychainPlugin::handle(const MethodCall& call, const MethodResult& result) {
  // Arguments that are not a map count as an empty one and so fail the check below. That check
  // precedes the method's name: an unknown method without a service and a key gets the
  // invalid-argument error, not notImplemented.
  const EncodableMap arguments = call.arguments.isMap() ? call.arguments.toMap() : EncodableMap();
  const QString service = stringArgument(arguments, "service");
  const QString key = stringArgument(arguments, "key");
  if (service.isEmpty() || key.isEmpty()) {
    result.error(QLatin1String(wire::kInvalidArgumentCode),
                 QStringLiteral("a keychain call needs a service and a key"));
    return;
  }
  QKeychain::Job* job = nullptr;
  // Kept as flags because the finished callback needs them to choose the form of the answer, long
  // after `call` is gone.
  const bool reading = call.method == u"read";
  const bool deleting = call.method == u"delete";
  if (reading) {
    job = new QKeychain::ReadPasswordJob(service);
  } else if (call.method == u"write") {
    auto* write = new QKeychain::WritePasswordJob(service);
    write->setTextData(stringArgument(arguments, "value"));
    job = write;
  } else if (deleting) {
    job = new QKeychain::DeletePasswordJob(service);
  } else {
    result.notImplemented();
    return;
  }
  job->setKey(key);
  // The job deletes itself after it has finished, so nothing here may keep or delete the pointer.
  job->setAutoDelete(true);
  // Secrets live only in the Secret Service: never in a settings file beside it.
  job->setInsecureFallback(false);

  auto pending = std::make_shared<PendingCall>(PendingCall{result});
  // A timer of its own, not parented to the job: the job may never finish.
  QTimer::singleShot(kJobTimeout, [pending, method = call.method] {
    // The timer is not cancelled when the job ends, so it keeps the PendingCall alive until it
    // fires. The time-out does not stop the job either: a write answered with Timeout may still be
    // stored later.
    pending->answer([&method](const MethodResult& r) {
      r.error(QLatin1String(wire::kTimeoutCode),
              QStringLiteral("the keychain did not answer the ") + method +
                  QStringLiteral(" within ") + QString::number(kJobTimeout.count()) +
                  QStringLiteral(" ms"));
    });
  });
  QObject::connect(
      job, &QKeychain::Job::finished, [pending, reading, deleting](QKeychain::Job* finished) {
        const QKeychain::Error error = finished->error();
        pending->answer([&](const MethodResult& r) {
          if (error == QKeychain::NoError) {
            // The cast holds because `reading` is set only where a ReadPasswordJob was created.
            if (reading)
              r.success(EncodableMap{
                  {"value", static_cast<QKeychain::ReadPasswordJob*>(finished)->textData()}});
            else
              r.success();
          } else if (error == QKeychain::EntryNotFound && (reading || deleting)) {
            // A key that was never written reads as absent and deletes as done.
            r.success(reading ? EncodableValue(EncodableMap{{"value", EncodableValue()}})
                              : EncodableValue());
          } else {
            // A write that reports EntryNotFound also ends here, since absence counts as success
            // only for reading and deleting.
            r.error(errorName(error), finished->errorString(),
                    EncodableMap{{"platformCode", EncodableValue(std::int64_t{int(error)})}});
          }
        });
      });
  // Started only after the connection is made, so that the end of the job cannot be missed.
  job->start();
}

}  // namespace orvane::engine

extern "C" void orvaneKeychainRegister(orvane::engine::Engine* engine) {
  if (engine == nullptr)
    return;
  orvane::engine::KeychainPlugin::registerWith(engine->plugins().registrarFor(
      QString::fromLatin1(orvane::engine::keychain_wire::kPluginName)));
}
