// The hint and status a keychain failure is reported with, and the store's messages for a
// refused call and for a keychain plug-in that is not registered.

#include <gtest/gtest.h>

#include <limits>

#include "bridge/src/storage/secure_storage_store.h"
#include "bridge/src/storage/secure_store_status.h"
#include "core/src/ports/secure_store_exception.h"
#include "engine/plugins/keychain/keychain_wire.h"
#include "engine/src/engine.h"
#include "tests/support/captured_log.h"
#include "tests/support/failure_of.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;

// Checks how a keychain failure becomes a status and a hint, first as a table and then through a
// SecureStorageStore. Each row gives a code, message and details to secureStoreStatusCode, and the
// status found goes on to secureStoreHint with the same code and message. The two store tests then
// fail a call, once with a native handler that refuses it and once with no handler at all, and
// check the exception's message, its status and the log.
struct StatusRow {
  const char* name;
  const char* code;
  const char* message;
  EncodableValue details;
  std::optional<qint64> status;
  const char* hint;
};

class SecureStoreStatusTable : public ::testing::TestWithParam<StatusRow> {};

TEST_P(SecureStoreStatusTable, GivesTheStatusAndHint) {
  const StatusRow& row = GetParam();
  const QString code = QString::fromUtf8(row.code);
  const QString message = QString::fromUtf8(row.message);
  const std::optional<qint64> status = secureStoreStatusCode(code, message, row.details);
  EXPECT_EQ(status, row.status);
  // Uses the computed status rather than row.status, so the hint is tested on what the first
  // function really returned.
  EXPECT_EQ(secureStoreHint(code, message, status), QString::fromUtf8(row.hint));
}

// NaN, like the 1e30 in the table, has no qint64 value, and converting such a double is undefined
// in C++. Both rows therefore expect no status at all.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The rows also fix which input wins. A message with "cancelled" gives user_cancelled even with
// -34018, which alone gives missing_entitlement; platformCode 7 is taken before status 9. Doubles
// are cut towards zero, so -34018.9 becomes -34018, and strings may have spaces around the number.
// The row name becomes the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, SecureStoreStatusTable,
    ::testing::Values(
        StatusRow{"code_string_no_message", "-25308", "", {}, -25308, "access_denied"},
        StatusRow{"cancelled_whatever_status", "OtherError", "The user cancelled the prompt",
                  EncodableValue(-34018), -34018, "user_cancelled"},
        StatusRow{"map_status_string", "x", "", EncodableMap{{"status", " -128 "}}, -128,
                  "user_cancelled"},
        StatusRow{"map_platform_code_first", "x", "",
                  EncodableMap{{"platformCode", 7}, {"status", 9}}, 7, "error"},
        StatusRow{"map_code_double", "x", "", EncodableMap{{"code", -34018.9}}, -34018,
                  "missing_entitlement"},
        StatusRow{"double_details", "x", "", EncodableValue(-25293.7), -25293, "access_denied"},
        StatusRow{"nan_details", "x", "", EncodableValue(kNaN), std::nullopt, "error"},
        StatusRow{"huge_details", "x", "", EncodableValue(1e30), std::nullopt, "error"},
        StatusRow{"string_details", "x", "", EncodableValue(" -25315 "), -25315, "access_denied"},
        StatusRow{
            "number_in_message", "x", "failed with status -25315 now", {}, -25315, "access_denied"},
        StatusRow{"entitlement_word",
                  "x",
                  "missing entitlement",
                  {},
                  std::nullopt,
                  "missing_entitlement"},
        StatusRow{"not_allowed_word",
                  "x",
                  "Operation not allowed",
                  {},
                  std::nullopt,
                  "missing_entitlement"},
        StatusRow{"access_denied_code", "AccessDenied", "", EncodableMap{{"platformCode", 4}}, 4,
                  "access_denied"},
        StatusRow{"no_backend", "NoBackendAvailable", "No keychain service available",
                  EncodableMap{{"platformCode", 5}}, 5, "error"},
        StatusRow{"nothing", "", "", {}, std::nullopt, "error"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SecureStorageStoreMessages, ARefusedCallNamesTheKeyHintAndStatusAndLogsNoValue) {
  engine::Engine engine;
  engine::MethodChannel native(engine.nativeMessenger(),
                               QString::fromLatin1(engine::keychain_wire::kMethodChannel));
  // Sits on the native messenger while the store uses the application one, so the call crosses the
  // engine. It refuses whatever method arrives; platformCode 4 is what comes out as the status
  // below.
  native.setMethodCallHandler([](const engine::MethodCall&, engine::MethodResult result) {
    result.error(QStringLiteral("AccessDenied"), QStringLiteral("locked collection"),
                 EncodableMap{{"platformCode", 4}});
  });
  SecureStorageStore store(engine.applicationMessenger(), QStringLiteral("svc"));
  test::CapturedLog log(LogLevel::warning);
  const auto failure = test::failureOf<SecureStoreException>(
      store.write(QStringLiteral("k"), QStringLiteral("s3cret-value")));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message(),
            QStringLiteral("secure storage write failed for \"k\" (access_denied)"));
  EXPECT_EQ(failure->statusCode(), 4);
  ASSERT_EQ(log.records.size(), 1u);
  // The raw code and message go to the log only; the exception's text ends after the hint.
  EXPECT_TRUE(log.lines()[0].endsWith(QStringLiteral("; raw=AccessDenied/locked collection")));
  EXPECT_FALSE(log.lines().join(u'\n').contains(QStringLiteral("s3cret-value")));
}

TEST(SecureStorageStoreMessages, AMissingPluginFailsWithoutStatus) {
  engine::Engine engine;  // no keychain plug-in
  SecureStorageStore store(engine.applicationMessenger(), QStringLiteral("svc"));
  test::CapturedLog log(LogLevel::severe);
  const auto failure = test::failureOf<SecureStoreException>(store.remove(QStringLiteral("k")));
  ASSERT_TRUE(failure);
  // Here, unlike for a refused call, more text follows the hint. Only the part up to the colon is
  // fixed.
  EXPECT_TRUE(failure->message().startsWith(
      QStringLiteral("secure storage delete failed for \"k\" (error): ")))
      << failure->message().toStdString();
  EXPECT_FALSE(failure->statusCode().has_value());
  EXPECT_EQ(log.records.size(), 1u);
}

}  // namespace
}  // namespace orvane
