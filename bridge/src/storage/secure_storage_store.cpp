/*
 * Reads, writes and deletes string secrets through the keychain plugin's method channel. The three
 * public operations go through one coroutine, which sends the service and key, awaits the answer
 * and turns both channel exceptions into a logged SecureStoreException. Callers therefore handle
 * one type for plugin errors and for a missing plugin.
 */
#include "bridge/src/storage/secure_storage_store.h"

#include "bridge/src/storage/secure_store_status.h"
#include "core/src/ports/secure_store_exception.h"
#include "core/src/util/logger.h"
#include "engine/plugins/keychain/keychain_wire.h"
#include "engine/src/missing_implementation_exception.h"
#include "engine/src/platform_channel_exception.h"

namespace orvane {

namespace {

const Logger& log() {
  static const Logger logger(QStringLiteral("orvane.platform.securestore"));
  return logger;
}

}  // namespace

SecureStorageStore::SecureStorageStore(engine::BinaryMessenger& messenger, QString service)
    : channel_(messenger, QString::fromLatin1(engine::keychain_wire::kMethodChannel)),
      service_(std::move(service)) {}

QCoro::Task<engine::EncodableValue> SecureStorageStore::call(QString operation, QString key,
                                                             std::optional<QString> value) {
  engine::EncodableMap arguments{{QStringLiteral("service"), service_},
                                 {QStringLiteral("key"), key}};
  // The value is sent only when given, as write does; read and delete send just the service and
  // key.
  if (value)
    arguments.insert(QStringLiteral("value"), *value);
  const QString method = operation;
  // Ends with an open bracket that each handler closes, giving for example: secure storage read
  // failed for "token" (error): plugin not registered.
  const QString failurePrefix = QStringLiteral("secure storage ") + operation +
                                QStringLiteral(" failed for \"") + key + QStringLiteral("\" (");
  try {
    auto invoking = channel_.invokeMethod(method, engine::EncodableValue(std::move(arguments)));
    engine::EncodableValue answer = co_await invoking;
    co_return answer;
  } catch (const engine::PlatformChannelException& error) {
    // The status code is worked out first because both the hint in the message and the exception
    // carry it; it may be absent.
    const std::optional<qint64> status =
        secureStoreStatusCode(error.code(), error.message(), error.details());
    const SecureStoreException failure(
        failurePrefix + secureStoreHint(error.code(), error.message(), status) + u')', status,
        secureStoreFailure(error.code(), error.message()));
    // The log also gets the raw code and message, which the exception text replaces with a hint.
    log().warning(failure.toString() + QStringLiteral("; raw=") + error.code() + u'/' +
                  error.message());
    throw failure;
  } catch (const engine::MissingImplementationException& missing) {
    // No platform answered, so there is no status and the failure is fixed as unavailable. It is
    // logged as severe, while a plugin error is a warning.
    QString engineMessage = QString::fromUtf8(missing.what());
    if (engineMessage.isEmpty())
      engineMessage = QStringLiteral("plugin not registered");
    const SecureStoreException failure(failurePrefix + QStringLiteral("error): ") + engineMessage,
                                       std::nullopt, SecureStoreFailure::unavailable);
    log().severe(failure.toString());
    throw failure;
  }
}

// None covers an answer that is not a map and a value that is missing, null or not a string. A
// failed call throws instead, so none does not mean an error; an empty stored string comes back as
// an empty string.
QCoro::Task<std::optional<QString>> SecureStorageStore::read(QString key) {
  auto reading = call(QStringLiteral("read"), std::move(key));
  const engine::EncodableValue answer = co_await reading;
  const engine::EncodableValue value =
      answer.isMap() ? answer.toMap().value(QStringLiteral("value")) : engine::EncodableValue();
  if (value.isString())
    co_return value.toString();
  co_return std::nullopt;
}

// The answer is ignored: finishing without an exception is the only sign of success.
QCoro::Task<void> SecureStorageStore::write(QString key, QString value) {
  auto writing = call(QStringLiteral("write"), std::move(key), std::move(value));
  co_await writing;
}

QCoro::Task<void> SecureStorageStore::remove(QString key) {
  // The channel's word for this operation is "delete", which also appears in the failure text.
  auto deleting = call(QStringLiteral("delete"), std::move(key));
  co_await deleting;
}

}  // namespace orvane
