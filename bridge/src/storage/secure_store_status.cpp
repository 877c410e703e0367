/*
 * Turns the code, message and details of a keychain failure into a numeric status, a hint word and
 * a failure kind. The functions share no state: the status from secureStoreStatusCode() is an
 * input of secureStoreHint(), which falls back on it when the text holds no known word.
 * secureStoreFailure() works from code and message alone. Words are matched as substrings in a
 * fixed order, so the first match decides when a text holds several.
 */
#include "bridge/src/storage/secure_store_status.h"

#include <QRegularExpression>

#include "bridge/src/channel/wire_readers.h"

namespace orvane {

namespace {

// Security framework result codes the keychain reports.
constexpr qint64 kMissingEntitlement = -34018;
constexpr qint64 kAuthorizationFailed = -25293;
constexpr qint64 kInteractionNotAllowed = -25308;
constexpr qint64 kInteractionRequired = -25315;
constexpr qint64 kUserCancelled = -128;

// Text with trailing letters, empty text or a number beyond 64 bits gives none, so the caller can
// go on to its next rule.
std::optional<qint64> parsedDecimal(const QString& text) {
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

}  // namespace

std::optional<qint64> secureStoreStatusCode(const QString& code, const QString& message,
                                            const engine::EncodableValue& details) {
  if (details.isInt() || details.isDouble())
    return wire::integerOf(details);
  if (details.isMap()) {
    // {"platformCode": null, "status": -128} skips the null entry and reads -128 from "status".
    for (const char* key : {"platformCode", "status", "code"}) {
      const engine::EncodableValue* entry = details.toMap().find(QString::fromLatin1(key));
      if (entry == nullptr || entry->isNull())
        continue;
      if (std::optional<qint64> value = wire::integerOf(*entry))
        return value;
      break;  // the first present entry decides
    }
  }
  if (details.isString()) {
    if (std::optional<qint64> value = parsedDecimal(details.toString()))
      return value;
  }
  if (std::optional<qint64> value = parsedDecimal(code))
    return value;
  static const QRegularExpression firstInteger(QStringLiteral("-?\\d+"));
  // "error -34018 (2)" gives -34018; a hyphen directly before the digits counts as a sign.
  const QRegularExpressionMatch match = firstInteger.match(message);
  if (match.hasMatch())
    return parsedDecimal(match.captured());
  return std::nullopt;
}

QString secureStoreHint(const QString& code, const QString& message, std::optional<qint64> status) {
  const QString text = (code + u' ' + message).toLower();
  // Tested before "auth", so "Authentication cancelled" is a cancel and not a denial.
  if (text.contains(QStringLiteral("cancel")))
    return QStringLiteral("user_cancelled");
  if (text.contains(QStringLiteral("entitlement")) || text.contains(QStringLiteral("not allowed")))
    return QStringLiteral("missing_entitlement");
  for (const char* word : {"denied", "auth", "interaction", "access"}) {
    if (text.contains(QLatin1String(word)))
      return QStringLiteral("access_denied");
  }
  if (!status)
    return QStringLiteral("error");
  // Reached when the text held no known word: code "-128" with an empty message and status -128
  // ends as "user_cancelled".
  switch (*status) {
    case kMissingEntitlement:
      return QStringLiteral("missing_entitlement");
    case kAuthorizationFailed:
    case kInteractionNotAllowed:
    case kInteractionRequired:
      return QStringLiteral("access_denied");
    case kUserCancelled:
      return QStringLiteral("user_cancelled");
    default:
      return QStringLiteral("error");
  }
}

SecureStoreFailure secureStoreFailure(const QString& code, const QString& message) {
  // Code names are compared whole and case-sensitively; only the message is searched in lower
  // case.
  if (code == QLatin1String("NoBackendAvailable"))
    return SecureStoreFailure::unavailable;
  if (code == QLatin1String("AccessDenied") || code == QLatin1String("AccessDeniedByUser") ||
      code == QLatin1String("Timeout"))
    return SecureStoreFailure::locked;
  const QString text = message.toLower();
  // D-Bus: no Secret Service owns its name, or there is no session bus to ask.
  for (const char* word : {"org.freedesktop.secrets", "serviceunknown", "d-bus", "dbus"}) {
    if (text.contains(QLatin1String(word)))
      return SecureStoreFailure::unavailable;
  }
  // libsecret names the default keyring it could not create or open when the prompt for it was
  // dismissed ("Object does not exist at path .../collection/login").
  for (const char* word : {"locked", "cancel", "dismiss", "denied", "object does not exist"}) {
    if (text.contains(QLatin1String(word)))
      return SecureStoreFailure::locked;
  }
  return SecureStoreFailure::other;
}

}  // namespace orvane
