// The device, rather than the user, towards the service: registration and device credential,
// consents, the content key and diagnostic events.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/src/api/api_client.h"
#include "core/src/api/api_error_codes.h"
#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/transport_error.h"
#include "core/src/auth/failure_message.h"
#include "core/src/auth/keychain_items.h"
#include "core/src/auth/service_device_platform.h"
#include "core/src/auth/session_error_message.h"
#include "core/src/auth/session_manager.h"
#include "core/src/ports/secure_store.h"
#include "core/src/ports/secure_store_exception.h"
#include "core/src/ports/settings_store.h"
#include "core/src/ports/system_info.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/util/clock.h"
#include "core/src/util/detach.h"

namespace orvane {

namespace {

// Only these two 409 codes are tied to the device id itself, so doRegisterDevice answers them with
// a new id and one more attempt. A 409 with another code, or a 400 with any code, gives false and
// counts as an ordinary failure.
bool isRegistrationRefusedForThisId(const ApiException& error) {
  return error.statusCode() == 409 &&
         (error.code() == QLatin1String("device_owned_by_other_user") ||
          error.code() == QLatin1String("device_inactive"));
}

// Used when the system's display name is blank after trimming. Any platform without a case of its
// own is named "Mac".
QString fallbackDisplayName(HostPlatform platform) {
  switch (platform) {
    case HostPlatform::windows:
      return QStringLiteral("Windows PC");
    case HostPlatform::ios:
      return QStringLiteral("iPhone");
    case HostPlatform::android:
      return QStringLiteral("Android");
    case HostPlatform::linux:
      return QStringLiteral("Linux PC");
    default:
      return QStringLiteral("Mac");
  }
}

// The failure of a call that needs the device while the service has not registered it.
ApiLocalizedException deviceNotRegistered(const QString& detail) {
  return ApiLocalizedException(QStringLiteral("failureDeviceNotRegistered"), detail);
}

// Failures that leave the service unasked (it could not be reached, the session is gone, the
// call was cancelled): a refusal is not held against the device for them.
bool leftServiceUnasked(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& error) {
    return error.cancelled() || error.kind() == ApiErrorKind::transport ||
           error.kind() == ApiErrorKind::notSignedIn;
  } catch (...) {
    // Whatever is not an ApiException counts against the device. A credential that was issued but
    // could not be stored therefore holds calls back too.
    return false;
  }
}

// What the account page and the home banner say after "could not be registered", in the
// interface's language: the sentence of the failure's kind. The service's own words name the
// fields and values of its records and are in English whatever the interface's language; they
// reach the log (registrationFailed), never the screen. A refusal the request layer has no
// sentence of its own for (a request it found invalid, a code this version does not know) is
// told as the device's own.
LocalizedMessage registrationFailureReason(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& error) {
    if (error.kind() == ApiErrorKind::http) {
      // An HTTP failure without a code is looked up as "internal_error", so the lookup has a code
      // to work with in either case.
      const QString key =
          apiErrorArbKeyForCode(error.code().value_or(QStringLiteral("internal_error")));
      if (key == QLatin1String("errorInvalidRequest") || key == QLatin1String("errorRequestFailed"))
        return LocalizedMessage::keyed(QStringLiteral("failureDeviceRegistrationRefused"));
    }
  } catch (...) {
  }
  // Reached by failures that are not HTTP answers, by HTTP failures whose key has a sentence of
  // its own, and by other exception types, which the empty handler above lets fall through.
  return failureMessage(failure);
}

// Text of spaces alone counts as empty: "  " becomes "unknown", while " 1.2 " becomes "1.2".
QString orUnknown(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("unknown") : trimmed;
}

}  // namespace

QString SessionManager::appVersion() const {
  return orUnknown(systemInfo_.build().appVersion);
}

// Built anew for each request, so the second attempt in doRegisterDevice reads the device id again
// after it was reset.
DeviceRegistration SessionManager::deviceRegistration() {
  DeviceRegistration registration;
  registration.clientDeviceId = identity_.deviceId();
  const QString name = systemInfo_.displayName().trimmed();
  registration.displayName = name.isEmpty() ? fallbackDisplayName(systemInfo_.platform()) : name;
  registration.appVersion = appVersion();
  registration.appBuild = orUnknown(systemInfo_.build().buildNumber);
  registration.osVersion = systemInfo_.osVersion();
  registration.hardwareModel = systemInfo_.hardwareModel();
  registration.platform = serviceDevicePlatform(systemInfo_.platform());
  return registration;
}

// The credential passes through the keychain: registration returns nothing and writes it there,
// and this method then reads it a second time. A registration whose write failed therefore cannot
// supply a credential.
QCoro::Task<QString> SessionManager::validDeviceCredential() {
  const Alive alive = alive_;
  std::optional<QString> stored = co_await secureStore_.read(keychain_items::kDeviceCredential);
  ensureAlive(alive);
  if (stored && !stored->isEmpty())
    co_return QString(*stored);
  // Both conditions are needed. After an unreachable service the timer is armed but deviceRefused_
  // is false, so a call may still register at once; after a refusal calls fail here until the
  // timer has run or registerAgain clears the flag.
  if (deviceRefused_ && deviceRetry_.isArmed())
    throw deviceNotRegistered(QStringLiteral("registration held back until its retry"));
  try {
    co_await registerDeviceIfNeeded();
  } catch (const ApiException& error) {
    ensureAlive(alive);
    // An answer that refused or could not be decoded becomes the device's own failure. Other
    // kinds, such as transport or not signed in, pass on unchanged so that callers can still tell
    // them apart.
    if (error.kind() == ApiErrorKind::http || error.kind() == ApiErrorKind::decoding)
      throw deviceNotRegistered(error.toString());
    throw;
  }
  ensureAlive(alive);
  stored = co_await secureStore_.read(keychain_items::kDeviceCredential);
  ensureAlive(alive);
  if (stored && !stored->isEmpty())
    co_return QString(*stored);
  // Registration can end without an error and without a credential: doRegisterDevice returns
  // quietly when the session generation changed while it was in flight or while the credential was
  // being stored.
  throw ApiException::notSignedIn(QStringLiteral("not signed in"));
}

QCoro::Task<void> SessionManager::registerDeviceIfNeeded() {
  return pendingDeviceRegistration_->run([this] { return doRegisterDevice(); });
}

QCoro::Task<void> SessionManager::retryDeviceRegistration() {
  // The pending timer is dropped here and not in registerAgain, because registerAgain is also
  // started from that timer's own callback, which must leave the slot alone.
  deviceRetry_.cancel();
  return registerAgain();
}

QCoro::Task<void> SessionManager::registerAgain() {
  // The timer may fire when nobody is signed in any more; the attempt then ends without touching
  // the back-off.
  if (!isSignedIn())
    co_return;
  // Cleared before the attempt, so that calls to validDeviceCredential made meanwhile join the
  // shared registration instead of failing as held back. A new refusal sets it again.
  deviceRefused_ = false;
  try {
    co_await registerDeviceIfNeeded();
  } catch (...) {
    // Logged, and kept in the state for the screens.
  }
}

// Puts the back-off at its beginning, so the next failure waits 30 s again however long the last
// wait had grown.
void SessionManager::resetDeviceRetry() {
  deviceRetry_.cancel();
  deviceFailures_ = 0;
  deviceRefused_ = false;
}

// Callers first check that the session generation is unchanged and that somebody is signed in,
// since this publishes an error and arms a timer for that session.
void SessionManager::registrationFailed(const std::exception_ptr& failure) {
  // The service's own words, which the screens leave out, are read here.
  log_.warning(QStringLiteral("device registration failed: ") + describeFailure(failure));
  state_.deviceRegistrationError = registrationFailureReason(failure);
  deviceRefused_ = !leftServiceUnasked(failure);
  // The wait doubles with each failure in a row: 30 s for the first, 60 s for the second, 960 s
  // for the sixth. The seventh would give 1920 s and is cut to 1800 s. Limiting the shift to 16
  // keeps the product in range while the count goes on growing.
  const Millis wait = std::min(kLongestDeviceRetry,
                               Millis(kFirstDeviceRetry.count() << std::min(deviceFailures_, 16)));
  ++deviceFailures_;
  // The callback holds its own copy of the shared flag and tests it before using `this`.
  const Alive alive = alive_;
  // The timer's task stays in the slot while its callback runs: the callback only starts the
  // registration, and leaves the slot alone.
  deviceRetry_.arm(scheduler_.after(wait, [this, alive] {
    if (*alive)
      detach(registerAgain(), log_, QStringLiteral("device registration retry"));
  }));
  notify();
}

QCoro::Task<DeviceRegistered> SessionManager::postRegistration(QString accessToken) {
  co_return co_await deviceApi_.registerDevice(std::move(accessToken), deviceRegistration());
}

// A failure is kept in a variable rather than thrown at once, so that the session generation is
// compared before the failure may touch the state or the back-off. Callers receive it in either
// case.
QCoro::Task<void> SessionManager::doRegisterDevice() {
  const Alive alive = alive_;
  const quint64 generation = sessionGeneration_;
  std::optional<DeviceRegistered> registered;
  std::exception_ptr failure;
  try {
    const QString accessToken = co_await validAccessToken();
    ensureAlive(alive);
    // A coroutine cannot await inside a catch handler, so the handler only sets this flag and the
    // second request is sent after it.
    bool retry = false;
    try {
      registered = co_await postRegistration(accessToken);
    } catch (const ApiException& error) {
      // The order of the tests matters: the alive flag is read before sessionGeneration_, which is
      // gone once the manager is destroyed.
      if (!isRegistrationRefusedForThisId(error) || !*alive || generation != sessionGeneration_)
        throw;
      retry = true;
    }
    ensureAlive(alive);
    if (retry) {
      // Tried once only: if the new id is refused as well, that refusal goes to the outer handler
      // like any other failure.
      identity_.resetDeviceId();
      registered = co_await postRegistration(accessToken);
      ensureAlive(alive);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // The handler above also catches what ensureAlive throws, so the check is repeated here before
  // any member is read.
  ensureAlive(alive);
  // A result of an earlier session changes neither the state nor the back-off, which may by now
  // belong to another one.
  if (generation != sessionGeneration_) {
    log_.info(QStringLiteral("device registration discarded: signed out while in flight"));
    if (failure)
      std::rethrow_exception(failure);
    co_return;
  }
  if (failure) {
    // Kept for the screens: signed in, but every feature of the device fails until a
    // registration succeeds, which the back-off tries again.
    if (isSignedIn())
      registrationFailed(failure);
    std::rethrow_exception(failure);
  }
  try {
    co_await secureStore_.write(keychain_items::kDeviceCredential, registered->credential.token);
  } catch (const SecureStoreException&) {
    ensureAlive(alive);
    // Registered but not kept: registering again before every call would not keep it either.
    if (generation == sessionGeneration_ && isSignedIn())
      registrationFailed(std::current_exception());
    throw;
  }
  ensureAlive(alive);
  if (generation != sessionGeneration_) {
    // Signed out while the keychain wrote: the credential must not outlive that session.
    log_.info(QStringLiteral("device registration discarded: signed out while it was stored"));
    co_await removeSecret(keychain_items::kDeviceCredential);
    co_return;
  }
  // The state changes only after the credential is in the keychain, so a published device without
  // a registration error has a credential that was stored.
  state_.device = registered->device;
  storeDevice(registered->device);
  state_.deviceRegistrationError.reset();
  resetDeviceRetry();
  notify();
}

// The record is kept as JSON text in the settings, from where storedDevice reads it when a session
// is restored.
void SessionManager::storeDevice(const Device& device) {
  settings_.setString(settings_registry::clientDevice.name,
                      QString::fromStdString(device.toJson().dump()));
}

std::optional<Device> SessionManager::storedDevice() const {
  const std::optional<QString> text = settings_.getString(settings_registry::clientDevice.name);
  if (!text)
    return std::nullopt;
  // Both the parsing and the conversion may throw. An unreadable record is treated like a missing
  // one, so a restore goes on without a device record instead of failing.
  try {
    const nlohmann::json record = nlohmann::json::parse(text->toStdString());
    return Device::fromJson(record);
  } catch (const std::exception& error) {
    log_.fine(QStringLiteral("the stored device record is unreadable: ") +
              QString::fromUtf8(error.what()));
    return std::nullopt;
  }
}

// ---- Consents -----------------------------------------------------------------------------------

void SessionManager::storeConsent() {
  // Writes what state_ holds, so callers must update both consent fields there first.
  settings_.setBool(settings_registry::clientContentCollectionConsent.name,
                    state_.contentCollectionConsentGranted);
  settings_.setString(settings_registry::clientContentPolicyVersion.name,
                      state_.contentPolicyVersion);
}

QCoro::Task<void> SessionManager::refreshConsent() {
  const Alive alive = alive_;
  const quint64 generation = sessionGeneration_;
  QString credential;
  try {
    credential = co_await validDeviceCredential();
  } catch (const std::exception& error) {
    ensureAlive(alive);
    log_.fine(QStringLiteral("consent refresh skipped, no device credential: ") +
              failureText(error));
    // Without a credential the refresh ends quietly and consentLoaded stays as it was. A failure
    // of the list request below is not caught and reaches the caller.
    co_return;
  }
  ensureAlive(alive);
  const ConsentStatusList list = co_await consentApi_.list(credential);
  ensureAlive(alive);
  if (generation != sessionGeneration_) {
    log_.info(QStringLiteral("consent refresh discarded: signed out while in flight"));
    co_return;
  }
  const auto diagnostics = list.forScope(QStringLiteral("diagnostics_metrics"));
  // The two scopes differ when the list lacks them: missing diagnostics count as not granted,
  // while a missing content scope leaves the state and the stored settings as they were.
  state_.diagnosticsConsentGranted = diagnostics && diagnostics->granted;
  if (const auto content = list.forScope(QStringLiteral("content_collection"))) {
    state_.contentCollectionConsentGranted = content->granted;
    // An absent or empty version keeps the earlier one, which setContentCollectionConsent sends
    // with the next choice.
    if (content->policyVersion && !content->policyVersion->isEmpty())
      state_.contentPolicyVersion = *content->policyVersion;
    storeConsent();
  }
  state_.consentLoaded = true;
  notify();
}

QCoro::Task<void> SessionManager::setContentCollectionConsent(bool granted) {
  const Alive alive = alive_;
  const quint64 generation = sessionGeneration_;
  const QString credential = co_await validDeviceCredential();
  ensureAlive(alive);
  const ConsentStatus status = co_await consentApi_.setContentCollectionConsent(
      credential, granted, state_.contentPolicyVersion);
  ensureAlive(alive);
  if (generation != sessionGeneration_)
    co_return;
  // The service's answer is taken, not the requested value: if `granted` was true and the answer
  // says false, false is stored and shown.
  state_.contentCollectionConsentGranted = status.granted;
  if (status.policyVersion && !status.policyVersion->isEmpty())
    state_.contentPolicyVersion = *status.policyVersion;
  storeConsent();
  notify();
}

QCoro::Task<void> SessionManager::setDiagnosticsConsent(bool granted) {
  const Alive alive = alive_;
  const quint64 generation = sessionGeneration_;
  const QString credential = co_await validDeviceCredential();
  ensureAlive(alive);
  const ConsentStatus status = co_await consentApi_.setDiagnosticsConsent(credential, granted);
  ensureAlive(alive);
  if (generation != sessionGeneration_)
    co_return;
  state_.diagnosticsConsentGranted = status.granted;
  // An answer about diagnostics is enough for submitDiagnosticEvent to go by, even if no consent
  // refresh has succeeded yet.
  state_.consentLoaded = true;
  notify();
}

// ---- Content key --------------------------------------------------------------------------------

QCoro::Task<ContentDek> SessionManager::contentEncryptionKey() {
  // This method is not a coroutine, so a cached key needs a small one to wrap it. The key is a
  // parameter because parameters are copied into the coroutine's frame, whereas a capture would
  // die with the temporary lambda.
  if (cachedContentKey_)
    return [](ContentDek key) -> QCoro::Task<ContentDek> { co_return key; }(*cachedContentKey_);
  return pendingContentKey_->run([this] { return fetchContentKey(); });
}

// Looks in memory, then in the keychain, then asks the service. A key found after the generation
// moved on is still returned to its caller but is not kept in memory for later ones.
QCoro::Task<ContentDek> SessionManager::fetchContentKey() {
  const Alive alive = alive_;
  const quint64 generation = contentKeyGeneration_;
  if (cachedContentKey_)
    co_return ContentDek(*cachedContentKey_);
  const std::optional<QString> stored = co_await secureStore_.read(keychain_items::kContentDek);
  ensureAlive(alive);
  // When the stored text yields no key, the fetch below goes ahead and its write replaces the
  // entry.
  if (const auto key = ContentDek::decode(stored)) {
    if (generation == contentKeyGeneration_)
      cachedContentKey_ = key;
    else
      log_.info(QStringLiteral("DEK discarded: superseded while the store read was in flight"));
    co_return ContentDek(*key);
  }
  const QString credential = co_await validDeviceCredential();
  ensureAlive(alive);
  const ContentDek key = co_await contentCollectionApi_.fetchEncryptionKey(credential);
  ensureAlive(alive);
  // Compared before the write, so that a superseded key does not reach the keychain at all.
  if (generation != contentKeyGeneration_) {
    log_.info(QStringLiteral("DEK discarded: superseded while in flight"));
    co_return ContentDek(key);
  }
  try {
    co_await secureStore_.write(keychain_items::kContentDek, key.encode());
  } catch (const SecureStoreException& error) {
    ensureAlive(alive);
    // Unlike the device credential, which is read back from the keychain, the key can be used from
    // memory, so a failed write does not fail the call.
    log_.warning(QStringLiteral("DEK persistence failed, continuing in memory: ") +
                 error.toString());
  }
  ensureAlive(alive);
  if (generation == contentKeyGeneration_) {
    cachedContentKey_ = key;
  } else {
    // The session was cleared while the key was being written: it must not outlive it.
    co_await removeSecret(keychain_items::kContentDek);
  }
  co_return ContentDek(key);
}

QCoro::Task<UploadPrerequisites> SessionManager::uploadPrerequisites() {
  const Alive alive = alive_;
  const QString credential = co_await validDeviceCredential();
  ensureAlive(alive);
  // Only locals are used after this await, so no further alive check is needed.
  const ContentDek key = co_await contentEncryptionKey();
  co_return UploadPrerequisites{credential, key};
}

// ---- Diagnostic events --------------------------------------------------------------------------

QCoro::Task<void> SessionManager::submitDiagnostic(QString eventType,
                                                   std::optional<qint64> durationMs,
                                                   QMap<QString, double> numericMetadata,
                                                   std::optional<QString> safeErrorCode) {
  DiagnosticEvent event;
  event.eventType = std::move(eventType);
  event.appVersion = appVersion();
  event.durationMs = durationMs;
  event.safeErrorCode = std::move(safeErrorCode);
  for (auto it = numericMetadata.cbegin(); it != numericMetadata.cend(); ++it)
    event.numericMetadata.insert(it.key(), DiagnosticNumber(it.value()));
  // Taken before the credential is obtained, so the time is that of the event and not of its
  // delivery.
  event.occurredAt = clock_.now();
  co_await submitDiagnosticEvent(std::move(event));
}

QCoro::Task<void> SessionManager::submitDiagnosticEvent(DiagnosticEvent event) {
  // Nothing is sent until the consent is known and granted; events before that are dropped, not
  // queued.
  if (!state_.consentLoaded || !state_.diagnosticsConsentGranted)
    co_return;
  const Alive alive = alive_;
  try {
    const QString credential = co_await validDeviceCredential();
    ensureAlive(alive);
    co_await diagnosticEventApi_.submit(credential, std::move(event));
  } catch (...) {
    // log_ belongs to the manager, so the flag is tested before anything is logged. Returning
    // instead of throwing keeps the promise that this call does not fail.
    if (!*alive)
      co_return;
    try {
      // Rethrows the current exception merely to sort it by type, so that failures not derived
      // from std::exception are logged and swallowed too.
      throw;
    } catch (const std::exception& error) {
      log_.fine(QStringLiteral("diagnostic event dropped: ") + failureText(error));
    } catch (...) {
      log_.fine(QStringLiteral("diagnostic event dropped: unknown failure"));
    }
  }
}

}  // namespace orvane
