// The sign-in sheet when something goes wrong on the way: every failure reads as a sentence of
// its kind in the interface language, the keyboard stays in the code boxes after a resend or a
// failure, and a session the keyring could not keep is stored again without a new code.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/ports/secure_store_exception.h"
#include "core/src/util/state_exception.h"
#include "tests/ui/features/login/login_page_fixture.h"
#include "ui/kit/texts/auth_error_text.h"
#include "ui/kit/widgets/editable_text_field.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"

namespace orvane::test {
namespace {

struct FailureRow {
  const char* name;
  // Makes the exception afresh on each call, because the test asks for the wording once per
  // language.
  std::function<std::exception_ptr()> error;
  const char* english;
  const char* chinese;
};

void PrintTo(const FailureRow& row, std::ostream* out) {
  *out << row.name;
}

template <typename E>
std::function<std::exception_ptr()> failure(E error) {
  return [error] { return std::make_exception_ptr(error); };
}

// A storage failure with a technical message. The words "secure storage" in it are among those the
// text test forbids, so an English sentence that let the message through would fail. The status
// may be left out; the rows differ in kind and expect a different sentence for each.
SecureStoreException keyring(SecureStoreFailure kind, std::optional<qint64> status = {}) {
  return SecureStoreException(
      QStringLiteral("secure storage write failed for \"lumeth.client.refresh-token\" (error)"),
      status, kind);
}

class FailureTextTest : public ::testing::TestWithParam<FailureRow> {};

// The sentence of each failure kind of sign-in and the cloud; nothing of the failure's own text.
TEST_P(FailureTextTest, ReadsAsItsKindInBothLanguages) {
  const FailureRow& row = GetParam();
  const QString english =
      AuthErrorText::friendly(row.error(), AppL10n::forLanguage(LumethUILanguage::en));
  EXPECT_EQ(english, QString::fromUtf8(row.english));
  EXPECT_EQ(AuthErrorText::friendly(row.error(), AppL10n::forLanguage(LumethUILanguage::zhHans)),
            QString::fromUtf8(row.chinese));
  // The search is case-sensitive and covers the English text. request_id, for one, occurs in the
  // message of the Offline row, so it would show up here if that message leaked into the sentence.
  for (const char* technical : {"Exception", "secure storage", "request_id", "OSStatus"})
    EXPECT_FALSE(english.contains(QLatin1String(technical))) << technical;
}

// The keyring rows share one message and differ in kind, yet expect three sentences. The http rows
// are worded by their code, permission_denied and challenge_consumed. The ApiLocalizedException
// rows name a message key, and a StateException ends in the general sentence.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FailureTextTest,
    ::testing::Values(
        FailureRow{"NoKeyring", failure(keyring(SecureStoreFailure::unavailable)),
                   "No keyring is available to keep your sign-in safe. Start your desktop's "
                   "keyring (such as GNOME Keyring) and try again.",
                   "没有可用的密钥环来安全保存登录信息。请启动桌面的密钥环（如 GNOME "
                   "密钥环）后重试。"},
        FailureRow{"KeyringLockedOrPromptClosed", failure(keyring(SecureStoreFailure::locked, 4)),
                   "Your keyring is locked, or its prompt was closed. Unlock it and try again.",
                   "密钥环已锁定，或其提示窗口已关闭。请解锁后重试。"},
        FailureRow{"OtherKeyringError", failure(keyring(SecureStoreFailure::other, 7)),
                   "The keyring could not be used. Please try again.", "无法使用密钥环，请重试。"},
        FailureRow{"NoBrowser", failure(ApiLocalizedException(QStringLiteral("failureNoBrowser"))),
                   "No web browser could be opened. Set a default browser and try again.",
                   "无法打开网页浏览器。请设置默认浏览器后重试。"},
        FailureRow{
            "Offline",
            failure(ApiException::transport(QStringLiteral("connect_error request_id=req-1"))),
            "Could not connect. Please check your network and try again.",
            "连接失败，请检查网络后重试。"},
        FailureRow{
            "ServiceRefused",
            failure(ApiException(ApiErrorKind::http, QStringLiteral("x"), 403,
                                 QStringLiteral("permission_denied"), QStringLiteral("req-2"))),
            "You do not have permission to do this.", "你没有执行此操作的权限。"},
        FailureRow{"DeviceNotRegistered",
                   failure(ApiLocalizedException(QStringLiteral("failureDeviceNotRegistered"))),
                   "This computer isn't registered with the Orvane service yet, so cloud "
                   "features are unavailable. Try again from the Account page.",
                   "这台电脑尚未在 Orvane 服务登记，暂时无法使用云端功能。请在“账户”页重试。"},
        FailureRow{"CodeAlreadyUsed",
                   failure(ApiException(ApiErrorKind::http, QStringLiteral("x"), 409,
                                        QStringLiteral("challenge_consumed"))),
                   "This code has already been used. Please request a new one.",
                   "此验证码已使用，请重新获取。"},
        FailureRow{"NeedsANewCode",
                   failure(ApiLocalizedException(QStringLiteral("failureSignInNeedsNewCode"))),
                   "Please request a new code to sign in.", "请重新获取验证码后登录。"},
        FailureRow{"Unexpected",
                   failure(StateException(QStringLiteral("Google authentication already running"))),
                   "Something went wrong. Please try again.", "出现问题，请重试。"}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return info.param.name; });

class CodeRecoveryTest : public LoginPageTest {
 protected:
  // Opens the page on a pending challenge, so each test starts at the code boxes.
  void SetUp() override { open(pending()); }

  // What a person types goes where the keyboard focus is.
  void typeAtFocus(const QString& text) {
    // Asks the application where the focus is instead of addressing the code field, so the tests
    // notice when the focus has gone elsewhere.
    QWidget* focus = QApplication::focusWidget();
    // ASSERT needs a void function and leaves just this helper; the calling test goes on.
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, text);
  }
  // A real click: the page, which holds the focus for Escape, takes it from the boxes.
  static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
};

TEST_F(CodeRecoveryTest, AfterAResendTheBoxesAreEmptyAndTheNextCodeTypedGoesIntoThem) {
  // Two digits leave the code incomplete, so no check runs before the resend.
  typeAtFocus(QStringLiteral("12"));
  // Proves there is an old code to clear; otherwise the empty text expected below would show
  // nothing.
  ASSERT_EQ(form().codeField()->text(), QStringLiteral("12"));
  click(form().resendButton());
  flush();
  EXPECT_TRUE(calls().contains(QStringLiteral("resendLoginCode")));
  EXPECT_EQ(form().codeField()->text(), QString()) << "the old code is worth nothing";
  EXPECT_TRUE(form().codeField()->hasFocus());
  typeAtFocus(QStringLiteral("654321"));
  // Comparing the whole list shows that one check ran, with the new digits alone. Had 12 stayed in
  // the boxes, the code sent would differ from 654321.
  EXPECT_EQ(calls().filter(QStringLiteral("verifyLogin")),
            QStringList{QStringLiteral("verifyLogin(654321)")});
}

TEST_F(CodeRecoveryTest, AFailedResendKeepsTheCodeAndTheFocus) {
  typeAtFocus(QStringLiteral("12"));
  // Armed before the click, since the failure hits the next call.
  shell.account.outcome.failNext(ApiException::transport(QStringLiteral("offline")));
  click(form().resendButton());
  flush();
  EXPECT_EQ(form().codeField()->text(), QStringLiteral("12"));
  EXPECT_EQ(form().errorText(),
            QStringLiteral("Could not connect. Please check your network and try again."));
  EXPECT_TRUE(form().codeField()->hasFocus());
}

TEST_F(CodeRecoveryTest, AfterAFailedCheckTheNextCodeTypedGoesIntoTheBoxes) {
  // In place before typing, because the sixth digit starts the check by itself.
  shell.account.outcome.failNext(
      ApiException(ApiErrorKind::http, QStringLiteral("x"), 400, QStringLiteral("invalid_otp")));
  typeAtFocus(QStringLiteral("111111"));
  flush();
  // The refused code is cleared, which makes room for six new digits.
  EXPECT_EQ(form().codeField()->text(), QString());
  EXPECT_TRUE(form().codeField()->hasFocus());
  typeAtFocus(QStringLiteral("222222"));
  // A second call proves that the new code was complete and was sent without a click.
  EXPECT_EQ(calls().filter(QStringLiteral("verifyLogin")).size(), 2);
}

// The keyring could not keep the session of an accepted code: the sheet says so in words and
// offers to store it again; no new code is asked for.
TEST_F(CodeRecoveryTest, ASignInTheKeyringCouldNotKeepIsStoredAgainWithoutANewCode) {
  // Holds the check open while the state changes beneath it: the session is marked as unsaved
  // before the call itself fails.
  shell.account.outcome.hold();
  typeAtFocus(QStringLiteral("123456"));
  SessionState unsaved = pending();
  unsaved.signInUnsaved = true;
  shell.account.publish(unsaved);
  // Decides how the held call ends, so it has to be set before the release.
  shell.account.outcome.failNext(keyring(SecureStoreFailure::locked, 4));
  shell.account.outcome.release();
  flush();
  // The keyring's own sentence, the same as in the locked row of the table, sits between an
  // introduction and the promise that no new code is needed.
  EXPECT_EQ(form().errorText(),
            QStringLiteral("Your sign-in could not be saved: Your keyring is locked, or its "
                           "prompt was closed. Unlock it and try again. You won't need a new "
                           "code."));
  EXPECT_EQ(form().verifyButton()->label(), QStringLiteral("Try again"));
  // Without a tap handler the click below would do nothing, so the test stops here.
  ASSERT_TRUE(form().verifyButton()->hasTapHandler());
  EXPECT_TRUE(form().codeField()->hasFocus());

  click(form().verifyButton());
  flush();
  // One retry of the saving, and still the single verifyLogin from before: the accepted code is
  // not sent a second time.
  EXPECT_EQ(calls().filter(QStringLiteral("retrySavingSignIn")).size(), 1);
  EXPECT_EQ(calls().filter(QStringLiteral("verifyLogin")).size(), 1);
  // The step is derived from the published session: once that is signed in, the sheet shows it.
  shell.account.publish(signedIn());
  EXPECT_EQ(form().step(), LoginStep::signedIn);
}

}  // namespace
}  // namespace orvane::test
