// The sign-in error texts, the invite hint, the code filter and the legal links.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/util/state_exception.h"
#include "core/src/voice/cloud_voice_exception.h"
#include "ui/features/login/legal_links.h"
#include "ui/features/login/login_rules.h"
#include "ui/kit/texts/auth_error_text.h"

namespace orvane::test {
namespace {

// Builds a refusal of the http kind with a fixed message, so a row states just what it varies: the
// code, which may be nullopt, and the status. Rows about a code keep the 400; HttpWithoutCode
// passes 502, since no code is left to choose its wording.
ApiException http(std::optional<QString> code, int status = 400) {
  return ApiException(ApiErrorKind::http, QStringLiteral("refused"), status, std::move(code));
}

// One failure and its sentence in both languages. The name becomes part of the test's name, so it
// has to be unique in the table and made of letters, digits and underscores.
struct ErrorCase {
  const char* name;
  // A factory rather than a ready exception_ptr, so both language checks get an exception of their
  // own.
  std::function<std::exception_ptr()> error;
  const char* english;
  const char* chinese;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ErrorCase. Without it a failing row would print as raw bytes.
void PrintTo(const ErrorCase& row, std::ostream* out) {
  *out << row.name;
}

// E is deduced from the argument and stored by value, so the exception keeps its concrete type.
// Passing a reference to a base class here would slice off what tells the failures apart.
template <typename E>
std::function<std::exception_ptr()> failure(E error) {
  return [error] { return std::make_exception_ptr(error); };
}

class AuthErrorTextTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(AuthErrorTextTest, WordsTheFailureInBothLanguages) {
  const ErrorCase& row = GetParam();
  EXPECT_EQ(AuthErrorText::friendly(row.error(), AppL10n::forLanguage(LumethUILanguage::en)),
            QString::fromUtf8(row.english));
  EXPECT_EQ(AuthErrorText::friendly(row.error(), AppL10n::forLanguage(LumethUILanguage::zhHans)),
            QString::fromUtf8(row.chinese));
}

// Rows that look alike pin down which detail wins. A cloud failure with reason
// capability_unavailable and no status gets the local-recognition advice, yet with status 503 it
// reads as a service outage. A cloud failure carrying the code rate_limited gets the sentence
// about too many requests, not one about recognition. An unknown code is shown inside the
// sentence, as in "Request failed (weird_code).", while the text of a StateException is dropped
// for the general sentence.
INSTANTIATE_TEST_SUITE_P(
    Table, AuthErrorTextTest,
    ::testing::Values(
        // The sign-in wording, not the request layer's "errorInvalidOTP" (验证码不正确).
        ErrorCase{"InvalidOtp", failure(http(QStringLiteral("invalid_otp"))),
                  "That code is not valid.", "验证码无效。"},
        ErrorCase{"InvalidField", failure(http(QStringLiteral("invalid_field"))),
                  "That phone number is not valid.", "手机号无效。"},
        ErrorCase{"ChallengeExpired", failure(http(QStringLiteral("challenge_expired"))),
                  "The code has expired. Please request a new one.", "验证码已过期，请重新获取。"},
        ErrorCase{
            "SignInCodeOnACloudVoiceFailure",
            failure(CloudVoiceException(QStringLiteral("server_error"), QStringLiteral("d"),
                                        QStringLiteral("r"), 429, QStringLiteral("rate_limited"))),
            "Too many requests. Please wait a moment.", "请求过于频繁，请稍候再试。"},
        ErrorCase{"Transport", failure(ApiException::transport(QStringLiteral("offline"))),
                  "Could not connect. Please check your network and try again.",
                  "连接失败，请检查网络后重试。"},
        ErrorCase{"HttpWithoutCode", failure(http(std::nullopt, 502)),
                  "The service is temporarily unavailable. Please try again later.",
                  "服务暂时不可用，请稍后重试。"},
        ErrorCase{"HttpUnknownCode", failure(http(QStringLiteral("weird_code"))),
                  "Request failed (weird_code).", "请求失败（weird_code）。"},
        ErrorCase{"Decoding", failure(ApiException::decoding(QStringLiteral("bad json"))),
                  "Could not read the server response.", "无法读取服务端响应。"},
        ErrorCase{"NotSignedIn", failure(ApiException::notSignedIn()),
                  "Please sign in to continue.", "请先登录。"},
        ErrorCase{"CloudCapabilityUnavailable",
                  failure(CloudVoiceException(QStringLiteral("capability_unavailable"),
                                              QStringLiteral("d"), QStringLiteral("r"))),
                  "Cloud recognition is not available on this server yet. Please use local "
                  "recognition.",
                  "当前服务端尚未开放云端识别，请使用本地识别。"},
        ErrorCase{"CloudOtherReason",
                  failure(CloudVoiceException(QStringLiteral("audio_ack_timeout"),
                                              QStringLiteral("d"), QStringLiteral("r"))),
                  "Cloud recognition failed. Please try again later.",
                  "云端识别失败，请稍后重试。"},
        ErrorCase{"CloudUnreachable",
                  failure(CloudVoiceException(QStringLiteral("connect_error"), QStringLiteral("d"),
                                              QStringLiteral("r"))),
                  "Could not connect. Please check your network and try again.",
                  "连接失败，请检查网络后重试。"},
        ErrorCase{"CloudOverHttp",
                  failure(CloudVoiceException(QStringLiteral("capability_unavailable"),
                                              QStringLiteral("d"), QStringLiteral("r"), 503,
                                              std::nullopt)),
                  "The service is temporarily unavailable. Please try again later.",
                  "服务暂时不可用，请稍后重试。"},
        ErrorCase{"Localized",
                  failure(ApiLocalizedException(QStringLiteral("googleSignInTimeout"))),
                  "Google sign-in timed out. Please try again.", "Google 登录已超时，请重试。"},
        ErrorCase{"AnyOtherFailure",
                  failure(StateException(QStringLiteral("Google authentication already running"))),
                  "Something went wrong. Please try again.", "出现问题，请重试。"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

struct HintCase {
  const char* name;
  bool checking;
  // nullopt means no answer is at hand, which is different from an answer that refuses the code.
  std::optional<InviteValidateResult> result;
  const char* text;
  InviteHint hint;
};

void PrintTo(const HintCase& row, std::ostream* out) {
  *out << row.name;
}

class InviteHintTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(InviteHintTest, FollowsTheCheckAndItsResult) {
  const HintCase& row = GetParam();
  EXPECT_EQ(inviteHintFor(row.checking, row.result, QString::fromLatin1(row.text)), row.hint);
}

// The rows fix which input takes precedence. The Empty row has a check running and an accepted
// result but expects none. With "AB", a running check gives checking, and no result gives none. A
// refusal has its own hint for the reason "disabled"; another reason such as "expired", or a
// missing one, ends in notFound.
INSTANTIATE_TEST_SUITE_P(
    Table, InviteHintTest,
    ::testing::Values(
        HintCase{"Empty", true, InviteValidateResult{true, {}}, "", InviteHint::none},
        HintCase{"Checking", true, std::nullopt, "AB", InviteHint::checking},
        HintCase{"NoResult", false, std::nullopt, "AB", InviteHint::none},
        HintCase{"Accepted", false, InviteValidateResult{true, {}}, "AB", InviteHint::accepted},
        HintCase{"Disabled", false, InviteValidateResult{false, QStringLiteral("disabled")}, "AB",
                 InviteHint::disabled},
        HintCase{"OtherReason", false, InviteValidateResult{false, QStringLiteral("expired")}, "AB",
                 InviteHint::notFound},
        HintCase{"NoReason", false, InviteValidateResult{false, std::nullopt}, "AB",
                 InviteHint::notFound}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return info.param.name; });

// The limit of six counts the digits kept, not the characters read: "12-34 56" has eight
// characters and still yields six digits.
TEST(FilterOtpTest, KeepsTheFirstSixAsciiDigits) {
  EXPECT_EQ(filterOtp(QStringLiteral("12-34 56")), QStringLiteral("123456"));
  EXPECT_EQ(filterOtp(QStringLiteral("1234567")), QStringLiteral("123456"));
  EXPECT_EQ(filterOtp(QStringLiteral("12a")), QStringLiteral("12"));
  EXPECT_EQ(filterOtp(QStringLiteral("１２3")), QStringLiteral("3"));  // full-width digits go
}

TEST(TextLinksTest, SplitsPlainTextAndLinks) {
  const QList<TextLinkPiece> pieces =
      splitTextLinks(QStringLiteral("Agree to [Terms](https://a/t) and [Privacy](https://a/p)."));
  // A piece without a link carries nullopt as its target. Spaces beside a link stay in the plain
  // pieces, so joining the texts gives back the sentence without its brackets and addresses.
  const QList<TextLinkPiece> expected{{QStringLiteral("Agree to "), std::nullopt},
                                      {QStringLiteral("Terms"), QStringLiteral("https://a/t")},
                                      {QStringLiteral(" and "), std::nullopt},
                                      {QStringLiteral("Privacy"), QStringLiteral("https://a/p")},
                                      {QStringLiteral("."), std::nullopt}};
  EXPECT_EQ(pieces, expected);
}

// language is the expected ending of the page name, not an input; io says whether feedDist should
// lead to the same origin as "io".
struct LegalCase {
  const char* locale;
  const char* feedDist;
  const char* language;
  bool io;
};

// This table has no name generator, so its tests are just numbered; the locale and distribution
// printed here tell which row failed.
void PrintTo(const LegalCase& row, std::ostream* out) {
  *out << row.locale << "/" << row.feedDist;
}

class LegalLinksTest : public ::testing::TestWithParam<LegalCase> {};

TEST_P(LegalLinksTest, ZhForEveryLanguageButEnglishAndTheOriginByDistribution) {
  const LegalCase& row = GetParam();
  // The origin is asked from the code under test, so the rows hold no address; the test checks its
  // scheme and whether it is the io one.
  const QString origin = LegalLinks::originFor(QString::fromLatin1(row.feedDist));
  EXPECT_TRUE(origin.startsWith(QStringLiteral("https://")));
  EXPECT_EQ(origin == LegalLinks::originFor(QStringLiteral("io")), row.io);
  const QString language = QString::fromLatin1(row.language);
  EXPECT_EQ(
      LegalLinks::termsFor(QString::fromLatin1(row.locale), QString::fromLatin1(row.feedDist)),
      origin + QStringLiteral("/terms-") + language + QStringLiteral(".html"));
  EXPECT_EQ(
      LegalLinks::privacyFor(QString::fromLatin1(row.locale), QString::fromLatin1(row.feedDist)),
      origin + QStringLiteral("/privacy-") + language + QStringLiteral(".html"));
}

// en_GB shows that a region after the language is ignored, and " io " that blanks around the
// distribution are too. cn does not count as io, and fr gets the zh page.
INSTANTIATE_TEST_SUITE_P(Table, LegalLinksTest,
                         ::testing::Values(LegalCase{"en", "", "en", false},
                                           LegalCase{"en_GB", " io ", "en", true},
                                           LegalCase{"zh", "io", "zh", true},
                                           LegalCase{"zh_Hans_CN", "cn", "zh", false},
                                           LegalCase{"fr", "", "zh", false}));

// A plain TEST can share the name LegalLinksTest with the fixture: the parameterized suite is
// registered as Table/LegalLinksTest, so the two do not clash.
TEST(LegalLinksTest, TheTwoOriginsDiffer) {
  EXPECT_NE(LegalLinks::originFor(QStringLiteral("io")), LegalLinks::originFor(QString()));
}

}  // namespace
}  // namespace orvane::test
