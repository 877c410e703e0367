/*
 * Pins down how a failed answer turns into something a user can read. A response body is parsed
 * into an envelope, the envelope becomes an ApiException, and the exception's kind and code select
 * a message key with arguments that the screens then localise. The tests follow that path stage by
 * stage, mostly through tables, and also fix the text forms. They are pure value checks that need
 * no service or event loop.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "core/src/api/api_error_codes.h"
#include "core/src/api/api_error_envelope.h"
#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// One row of the parsing table. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct EnvelopeCase {
  const char* name;
  QByteArray body;
  ApiErrorEnvelope expected;
};

class EnvelopeCases : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeCases, ReadsTheEnvelopeOrFallsBackToTheDefaults) {
  const EnvelopeCase& c = GetParam();
  // The status is 502 for every row, which is why the fallback message is "HTTP 502" throughout.
  const ApiErrorEnvelope envelope = ApiErrorEnvelope::parse(c.body, 502);
  EXPECT_EQ(envelope.code, c.expected.code);
  EXPECT_EQ(envelope.message, c.expected.message);
  EXPECT_EQ(envelope.requestId, c.expected.requestId);
}

// What parse() gives when it finds no usable code. Only the message depends on the status.
const ApiErrorEnvelope kDefaults{QStringLiteral("internal_error"), QStringLiteral("HTTP 502"),
                                 std::nullopt};

// The code decides everything: if it is missing, empty or not a string, the whole envelope falls
// back, and even a good message "m" is dropped. With a valid code the other fields stand on their
// own: a missing message becomes empty instead of "HTTP 502", and a request id counts only as a
// string at the top level, so 42 and one nested in "error" are both ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, EnvelopeCases,
    ::testing::Values(
        EnvelopeCase{
            "complete",
            R"({"error":{"code":"rate_limited","message":"slow down"},"request_id":"r1"})",
            {QStringLiteral("rate_limited"), QStringLiteral("slow down"), QStringLiteral("r1")}},
        EnvelopeCase{"html", "<html><body>Bad gateway</body></html>", kDefaults},
        EnvelopeCase{"empty", "", kDefaults},
        EnvelopeCase{"not_utf8", "{\"error\":{\"code\":\"a\xff\"}}", kDefaults},
        EnvelopeCase{"array", "[1,2]", kDefaults},
        EnvelopeCase{"error_not_an_object", R"({"error":"rate_limited"})", kDefaults},
        EnvelopeCase{"empty_code_with_message", R"({"error":{"code":"","message":"m"}})",
                     kDefaults},
        EnvelopeCase{"numeric_code", R"({"error":{"code":5,"message":"m"}})", kDefaults},
        EnvelopeCase{"no_message_and_numeric_request_id",
                     R"({"error":{"code":"rate_limited"},"request_id":42})",
                     {QStringLiteral("rate_limited"), QString(), std::nullopt}},
        EnvelopeCase{"request_id_inside_error_is_ignored",
                     R"({"error":{"code":"quota_exceeded","message":"m","request_id":"in"}})",
                     {QStringLiteral("quota_exceeded"), QStringLiteral("m"), std::nullopt}}),
    [](const ::testing::TestParamInfo<EnvelopeCase>& info) {
      return std::string(info.param.name);
    });

TEST(ApiErrorEnvelope, AnHtml502BecomesAnHttpErrorThatShowsTheInternalMessage) {
  // The status is given twice because the envelope uses it only for its fallback message and does
  // not keep it as a field; the exception needs it again.
  const ApiException error = ApiErrorEnvelope::parse("<html>502</html>", 502).toException(502);
  EXPECT_EQ(error.kind(), ApiErrorKind::http);
  EXPECT_EQ(error.statusCode(), 502);
  EXPECT_EQ(error.code(), QStringLiteral("internal_error"));
  EXPECT_EQ(error.messageText(), QStringLiteral("HTTP 502"));
  EXPECT_FALSE(error.requestId().has_value());
  EXPECT_FALSE(error.cancelled());
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ(error.errorMessage(), (ApiErrorMessage{QStringLiteral("errorInternal"), {}}));
}

// Lists each code beside its key, so a changed mapping shows up under the code concerned. Both
// lookups are checked for every row, as they have to agree on the key, and none of these messages
// takes an argument.
TEST(ApiErrorCodes, EveryServiceCodeHasItsMessageKey) {
  const QList<QPair<QString, QString>> table{
      {"voice_recognition_unavailable", "errorCloudRecognitionUnavailable"},
      {"voice_recognition_failed", "errorCloudRecognitionFailed"},
      {"invalid_request", "errorInvalidRequest"},
      {"invalid_field", "errorInvalidRequest"},
      {"unknown_field", "errorInvalidRequest"},
      {"unauthenticated", "errorNotSignedIn"},
      {"permission_denied", "errorPermissionDenied"},
      {"resource_not_found", "errorNotFound"},
      {"resource_conflict", "errorConflict"},
      {"reauthentication_required", "errorReauthenticate"},
      {"sms_delivery_failed", "errorSMSDelivery"},
      {"challenge_consumed", "errorCodeConsumed"},
      {"challenge_expired", "errorCodeExpired"},
      {"too_many_attempts", "errorTooManyAttempts"},
      {"invalid_otp", "errorInvalidOTP"},
      {"rate_limited", "errorRateLimited"},
      {"concurrency_limited", "errorConcurrency"},
      {"quota_exceeded", "errorQuota"},
      {"cost_limit_exceeded", "errorCostLimit"},
      {"user_suspended", "errorAccountUnavailable"},
      {"account_locked", "errorAccountUnavailable"},
      {"consent_required", "errorConsent"},
      {"internal_error", "errorInternal"},
      {"storage_quota_exceeded", "errorStorageQuota"},
      {"content_collection_disabled", "errorCollectionDisabled"},
      {"polish_rejected", "errorPolishRejected"},
  };
  QSet<QString> keys;
  for (const auto& [code, key] : table) {
    EXPECT_EQ(apiErrorMessageForCode(code), (ApiErrorMessage{key, {}})) << code.toStdString();
    EXPECT_EQ(apiErrorArbKeyForCode(code), key);
    keys.insert(key);
  }
  // The 26 codes give 23 keys: three codes share errorInvalidRequest, which saves two, and two
  // share errorAccountUnavailable, which saves one. A new row in the table has to be matched by
  // these counts.
  EXPECT_EQ(table.size(), 26);
  EXPECT_EQ(keys.size(), 23);
}

// Codes are matched exactly, so "Rate_Limited" is as unknown as a code that is not in the table.
// The code travels along as the only argument, and an empty code still yields one empty argument,
// not an empty list.
TEST(ApiErrorCodes, AnUnknownCodeShowsRequestFailedWithTheCode) {
  for (const QString& code :
       {QStringLiteral("storage_put_failed"), QStringLiteral("Rate_Limited"), QString()}) {
    EXPECT_EQ(apiErrorMessageForCode(code),
              (ApiErrorMessage{QStringLiteral("errorRequestFailed"), {code}}));
    EXPECT_EQ(apiErrorArbKeyForCode(code), QStringLiteral("errorRequestFailed"));
  }
}

// For transport, decoding and notSignedIn the kind alone picks the message; for http the code
// does.
TEST(ApiException, UserMessageAndTextFormByKind) {
  struct Case {
    ApiException error;
    ApiErrorMessage message;
    QString text;
  };
  // Two http rows differ in a way that is easy to miss. Status 500 without a code shows the
  // internal error and prints "code: null", while 418 with the unlisted code "teapot" shows the
  // general failure with that code as its argument.
  const QList<Case> cases{
      {ApiException::transport(QStringLiteral("connection refused")),
       {QStringLiteral("errorNetwork"), {}},
       QStringLiteral("ApiException.transport(connection refused)")},
      {ApiException::decoding(QStringLiteral("缺少字段 state")),
       {QStringLiteral("errorDecoding"), {}},
       QStringLiteral("ApiException.decoding(缺少字段 state)")},
      {ApiException::notSignedIn(),
       {QStringLiteral("errorNotSignedIn"), {}},
       QStringLiteral("ApiException.notSignedIn")},
      {ApiException(ApiErrorKind::http, QStringLiteral("nope"), 409,
                    QStringLiteral("resource_conflict"), QStringLiteral("req-9")),
       {QStringLiteral("errorConflict"), {}},
       QStringLiteral("ApiException.http(status: 409, code: resource_conflict, message: nope, "
                      "requestId: req-9)")},
      {ApiException(ApiErrorKind::http, QStringLiteral("x"), 500),
       {QStringLiteral("errorInternal"), {}},
       QStringLiteral("ApiException.http(status: 500, code: null, message: x, requestId: null)")},
      {ApiException(ApiErrorKind::http, QStringLiteral("x"), 418, QStringLiteral("teapot")),
       {QStringLiteral("errorRequestFailed"), {QStringLiteral("teapot")}},
       QStringLiteral("ApiException.http(status: 418, code: teapot, message: x, requestId: null)")},
  };
  for (const Case& c : cases) {
    // The expected text doubles as the label, since the rows have no name.
    EXPECT_EQ(c.error.errorMessage(), c.message) << c.text.toStdString();
    EXPECT_EQ(c.error.toString(), c.text);
  }
}

TEST(ApiErrorMessage, EqualityHashAndTextForm) {
  const ApiErrorMessage ab{QStringLiteral("k"), {QStringLiteral("a"), QStringLiteral("b")}};
  const ApiErrorMessage ba{QStringLiteral("k"), {QStringLiteral("b"), QStringLiteral("a")}};
  // The order of the arguments is part of the value, as they are matched to placeholders by
  // position.
  EXPECT_NE(ab, ba);
  EXPECT_EQ(ab, (ApiErrorMessage{QStringLiteral("k"), {QStringLiteral("a"), QStringLiteral("b")}}));
  // Equal messages must hash alike, or lookups in a QSet or QHash would miss them.
  EXPECT_EQ(qHash(ab), qHash(ApiErrorMessage(ab)));
  // Arguments are joined inside parentheses; without any, the bare key is printed and no empty
  // pair of brackets.
  EXPECT_EQ(ab.toString(), QStringLiteral("k(a, b)"));
  EXPECT_EQ((ApiErrorMessage{QStringLiteral("errorNetwork"), {}}).toString(),
            QStringLiteral("errorNetwork"));
}

TEST(ApiErrorMessage, BecomesTheLocalizedMessageOfTheScreens) {
  // The positional argument gains the name "code" on the way, since the localised form looks its
  // arguments up by name.
  EXPECT_EQ(apiErrorMessageForCode(QStringLiteral("teapot")).toLocalizedMessage(),
            LocalizedMessage::keyed(QStringLiteral("errorRequestFailed"),
                                    {{QStringLiteral("code"), QStringLiteral("teapot")}}));
  EXPECT_EQ(ApiException::transport(QStringLiteral("x")).errorMessage().toLocalizedMessage(),
            LocalizedMessage::keyed(QStringLiteral("errorNetwork")));
}

// The detail is optional, and without it the separating comma goes as well.
TEST(ApiLocalizedException, TextFormWithAndWithoutDetail) {
  EXPECT_EQ(ApiLocalizedException(QStringLiteral("errorStreamEncoding")).toString(),
            QStringLiteral("ApiLocalizedException(errorStreamEncoding)"));
  EXPECT_EQ(
      ApiLocalizedException(QStringLiteral("errorUploadURL"), QStringLiteral("no url")).toString(),
      QStringLiteral("ApiLocalizedException(errorUploadURL, no url)"));
}

}  // namespace
}  // namespace orvane
