// Keychain service, stored content key, keychain failure messages, resend countdown and the
// client identifiers.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/src/api/content_dek.h"
#include "core/src/auth/client_identity.h"
#include "core/src/auth/resend_cooldown.h"
#include "core/src/auth/secure_store_error_message.h"
#include "core/src/auth/secure_store_service.h"
#include "core/src/ports/secure_store_exception.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/settings_key_registry.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// The environment comes in as an argument, so the test steers the lookup without touching the
// variables of its own process.
TEST(KeychainItemsTest, KeychainService) {
  QProcessEnvironment environment;
  EXPECT_EQ(resolveSecureStoreService(environment), QStringLiteral("com.dravik.kolvar.client"));
  // A variable that is set but holds only spaces counts as unset, so the default name must come
  // back rather than an empty service.
  environment.insert(QStringLiteral("LUMETH_KEYCHAIN_SERVICE"), QStringLiteral("   "));
  EXPECT_EQ(resolveSecureStoreService(environment), QStringLiteral("com.dravik.kolvar.client"));
  // The value is trimmed before use: " test.svc " becomes "test.svc".
  environment.insert(QStringLiteral("LUMETH_KEYCHAIN_SERVICE"), QStringLiteral(" test.svc "));
  EXPECT_EQ(resolveSecureStoreService(environment), QStringLiteral("test.svc"));
}

TEST(KeychainItemsTest, StoredContentKeyForms) {
  // The stored text is the version in decimal, a colon, then the Base64 of the 32 key bytes, so
  // version 12 gives "12:" and 44 characters.
  const QByteArray key(32, '\x7f');
  const ContentDek dek{12, key};
  EXPECT_EQ(dek.encode(), QStringLiteral("12:") + QString::fromLatin1(key.toBase64()));
  EXPECT_EQ(ContentDek::decode(dek.encode()), dek);

  const QString b64 = QString::fromLatin1(key.toBase64());
  // Keys of 31 and 33 bytes stand on either side of the one accepted length. The other rows break
  // the version, the colon or the Base64, or are empty. The '*' row replaces only the closing '=':
  // a lenient Base64 reader skips such a character and still gets 32 bytes, so decode has to be
  // strict to refuse it.
  for (const QString& text : {
           QStringLiteral("12:") + QString::fromLatin1(QByteArray(31, 'a').toBase64()),
           QStringLiteral("12:") + QString::fromLatin1(QByteArray(33, 'a').toBase64()),
           QStringLiteral(":") + b64,
           QStringLiteral("12:"),
           QStringLiteral("v1:") + b64,
           QStringLiteral("12") + b64,
           QStringLiteral("12:") + b64.left(b64.size() - 1) + u'*',
           QString(),
       }) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_FALSE(ContentDek::decode(text));
  }
}

// The sentence alone, by the failure's kind, then by the status code; never the code itself.
TEST(KeychainItemsTest, KeychainFailureMessages) {
  struct Case {
    const char* name;
    SecureStoreFailure failure;
    std::optional<qint64> status;
    const char* key;
  };
  // A locked or unavailable kind settles the message whatever the status, as with locked and 4.
  // With kind other the status decides, and both 0 and no status at all end at the general error.
  for (const Case& c : std::initializer_list<Case>{
           {"no keyring", SecureStoreFailure::unavailable, std::nullopt,
            "failureKeyringUnavailable"},
           {"locked", SecureStoreFailure::locked, 4, "failureKeyringLocked"},
           {"authorisation failed", SecureStoreFailure::other, -25293, "failureKeyringLocked"},
           {"interaction not allowed", SecureStoreFailure::other, -25308, "failureKeyringLocked"},
           {"interaction required", SecureStoreFailure::other, -25315, "failureKeyringLocked"},
           {"cancelled", SecureStoreFailure::other, -128, "failureKeyringLocked"},
           {"entitlement", SecureStoreFailure::other, -34018,
            "uiThisBuildIsNotAllowedToUseTheKeychain"},
           {"status 0", SecureStoreFailure::other, 0, "failureKeyringError"},
           {"no status", SecureStoreFailure::other, std::nullopt, "failureKeyringError"},
       }) {
    SCOPED_TRACE(c.name);
    // The exception's own text "x" must not reach the message, which holds only a key and an empty
    // second part.
    EXPECT_EQ(
        secureStoreErrorMessage(SecureStoreException(QStringLiteral("x"), c.status, c.failure)),
        (ApiErrorMessage{QString::fromLatin1(c.key), {}}));
  }
}

TEST(KeychainItemsTest, ResendCountdown) {
  const Instant now{std::chrono::seconds(1'700'000'000)};
  // A part of a second rounds up: 1200 ms left shows 2, so the countdown does not reach 0 while
  // time remains.
  EXPECT_EQ(ResendCooldown::remainingSeconds(now + std::chrono::milliseconds(1200), now), 2);
  EXPECT_EQ(ResendCooldown::remainingSeconds(now + std::chrono::seconds(60), now), 60);
  EXPECT_EQ(ResendCooldown::remainingSeconds(now, now), 0);
  // A moment already past gives 0, not a negative count, the same as no moment at all.
  EXPECT_EQ(ResendCooldown::remainingSeconds(now - std::chrono::seconds(1), now), 0);
  EXPECT_EQ(ResendCooldown::remainingSeconds(std::nullopt, now), 0);
}

TEST(KeychainItemsTest, ClientIdentifiers) {
  MemorySettingsStore settings;
  int made = 0;
  // Counting the identifiers shows in the value itself how many were made and in which order.
  const auto newId = [&] { return QStringLiteral("id-%1").arg(++made); };
  const QString deviceKey = settings_registry::clientDeviceId.name;
  const QString instanceKey = settings_registry::clientInstanceId.name;
  settings.setString(deviceKey, QStringLiteral("  stored-device  "));
  settings.setString(instanceKey, QStringLiteral("   "));

  ClientIdentity identity(settings, newId);
  EXPECT_EQ(identity.deviceId(), QStringLiteral("stored-device"));
  EXPECT_EQ(identity.instanceId(), QStringLiteral("id-1"));  // blank: replaced and written
  EXPECT_EQ(settings.getString(instanceKey), QStringLiteral("id-1"));

  settings.setString(deviceKey, QStringLiteral("changed-behind-its-back"));
  EXPECT_EQ(identity.deviceId(), QStringLiteral("stored-device"));  // read once per process
  // The number is 2 because only the blank instance entry had used the generator before; the
  // stored device identifier was kept, trimmed.
  EXPECT_EQ(identity.resetDeviceId(), QStringLiteral("id-2"));
  EXPECT_EQ(identity.deviceId(), QStringLiteral("id-2"));
  EXPECT_EQ(settings.getString(deviceKey), QStringLiteral("id-2"));
  // Resetting the device leaves the instance identifier alone.
  EXPECT_EQ(identity.instanceId(), QStringLiteral("id-1"));

  MemorySettingsStore fresh;
  // No generator is passed here and the store is empty, so the identifier comes from the default
  // one.
  const QString made4 = ClientIdentity(fresh).deviceId();  // default: random lower-case UUID v4
  EXPECT_TRUE(
      QRegularExpression(
          QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
          .match(made4)
          .hasMatch());
}

}  // namespace
}  // namespace orvane
