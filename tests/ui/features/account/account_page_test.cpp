// The account page over the fake account session and the fake coordinator: signed out, the
// nickname editor, the deletion flows, the identity lines, usage, the invite code's copied
// feedback, the avatar picker, and the sign-in methods' buttons.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "core/src/api/api_exception.h"
#include "tests/support/qt_printers.h"
#include "tests/support/wait_until.h"
#include "tests/ui/features/account/account_shell.h"
#include "tests/ui/features/account/avatar_fixtures.h"
#include "ui/features/account/account_avatar_button.h"
#include "ui/features/account/account_login_methods.h"
#include "ui/features/account/account_page.h"
#include "ui/features/account/account_texts.h"
#include "ui/features/account/invite_code_capsule.h"
#include "ui/features/account/nickname_editor.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/state/avatar_model.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/page_parts.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane::test {
namespace {

// The theme and the shell exist from the start, the page only after open(), so a test can prepare
// the session, the history or a failure before the page first reads them. Members are destroyed in
// reverse order: the page goes before the shell and the theme it refers to.
class AccountPageTest : public ::testing::Test {
 protected:
  void open() {
    page = std::make_unique<AccountPage>(theme, *shell.context);
    page->resize(1000, 900);
    page->show();
  }
  // Handles the events pending now and waits for nothing further; work that may take several
  // passes is awaited with waitUntil instead.
  void settle() { QCoreApplication::processEvents(); }
  QString en(const char* key) const {
    // Looks the text up in the localisation the page itself uses, so these expectations follow a
    // change of wording, while the literals in other tests pin the English text.
    return shell.context->l10n().string(QString::fromLatin1(key));
  }
  // The session's calls besides the providers queries and the invite-code load.
  QStringList calls() const {
    // Filters a copy, so the log stays whole; the test about invite-code loads counts in the log
    // directly.
    QStringList calls = shell.app.account.log.calls;
    calls.removeAll(QStringLiteral("authProviders"));
    calls.removeAll(QStringLiteral("loadMyInviteCode"));
    return calls;
  }
  QStringList coordinatorCalls() const { return shell.app.coordinator.log.calls; }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  AccountShell shell;
  std::unique_ptr<AccountPage> page;
};

TEST_F(AccountPageTest, SignedOutInvitesToSignIn) {
  open();
  EXPECT_TRUE(page->signedOutStage()->isVisible());
  EXPECT_FALSE(page->signedInStage()->isVisible());
  EXPECT_EQ(page->signedOutTitle()->text(), QStringLiteral("Not signed in"));
  page->signInButton()->activate();
  // Signing in is handed to the coordinator, so the effect of the button is looked for in its
  // calls and not in the session's.
  EXPECT_TRUE(coordinatorCalls().contains(QStringLiteral("setShowLogin(true)")));
}

// A stored account that waits for the service is not called signed out, and offers no second
// sign-in: it comes back by itself. Once the wait ends without it, the invitation returns.
TEST_F(AccountPageTest, AStoredAccountWaitingForTheServiceIsNotSignedOut) {
  // There is no user in this state, so the signed-out stage is still the visible one; only its
  // title and its button differ while restoring is set.
  SessionState waiting;
  waiting.restoring = true;
  shell.app.account.publish(waiting);
  open();
  EXPECT_TRUE(page->signedOutStage()->isVisible());
  EXPECT_EQ(page->signedOutTitle()->text(), QStringLiteral("Signing you in again…"));
  EXPECT_FALSE(page->signInButton()->isVisible());

  // A default state has neither a user nor a running restore, which is how a wait that ended
  // without the account looks to the page.
  shell.app.account.publish(SessionState{});
  settle();
  EXPECT_EQ(page->signedOutTitle()->text(), QStringLiteral("Not signed in"));
  EXPECT_TRUE(page->signInButton()->isVisible());
}

TEST_F(AccountPageTest, SpacesShowThePlaceholder) {
  shell.signIn(phoneProfile(QStringLiteral("   ")));
  open();
  // A name of three spaces is trimmed to nothing: the editor falls back to its placeholder and the
  // avatar has no letter to draw.
  EXPECT_EQ(page->nicknameEditor()->nickname(), QString());
  EXPECT_EQ(page->nicknameEditor()->shownText(), en("accountNicknamePlaceholder"));
  EXPECT_TRUE(page->avatarButton()->initial().isEmpty());
}

// A saved nickname reaches the avatar's initial with the new profile, not only with the next
// change of the avatar store.
TEST_F(AccountPageTest, TheAvatarTakesTheSavedNicknamesInitialAtOnce) {
  shell.signIn(phoneProfile(QStringLiteral("   ")));
  open();
  ASSERT_TRUE(page->avatarButton()->initial().isEmpty());
  shell.signIn(phoneProfile(QStringLiteral("émile")));
  settle();
  // The name starts with a small "é", so the initial must be raised to upper case beyond plain
  // ASCII.
  EXPECT_EQ(page->avatarButton()->initial(), QStringLiteral("É"));
  // Going back to an empty name must clear the letter; an initial that is only ever set would keep
  // showing "É".
  shell.signIn(phoneProfile(QString()));
  settle();
  EXPECT_TRUE(page->avatarButton()->initial().isEmpty());
}

// One way to end an edit of the nickname "Ann", with the exact updateDisplayName calls it may
// cause; an empty list means the session must not be called for it.
struct NicknameRow {
  const char* name;
  std::function<void(NicknameEditor&)> edit;
  QStringList sent;
};

class NicknameEditTest : public AccountPageTest,
                         public ::testing::WithParamInterface<NicknameRow> {};

TEST_P(NicknameEditTest, SendsOnlyARealChange) {
  shell.signIn(phoneProfile(QStringLiteral("Ann")));
  open();
  NicknameEditor& editor = *page->nicknameEditor();
  editor.startEditing();
  ASSERT_TRUE(editor.isEditing());
  EXPECT_EQ(editor.field()->text(), QStringLiteral("Ann"));
  GetParam().edit(editor);
  // The log is read only once the editor has left its editing state. Read earlier, a row that
  // expects no call could pass before a call was made.
  runTask(waitUntil([this] { return !page->nicknameEditor()->isEditing(); }));
  settle();
  // filter() keeps the whole matching entries, so both the number of saves and the name sent are
  // compared.
  EXPECT_EQ(calls().filter(QStringLiteral("updateDisplayName")), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, NicknameEditTest,
    ::testing::Values(NicknameRow{"TrimmedEqualSendsNothing",
                                  [](NicknameEditor& e) {
                                    // Trimmed, this is "Ann" again, so the comparison with the
                                    // current name has to come after the trimming.
                                    e.field()->setText(QStringLiteral("  Ann "));
                                    e.commit();
                                  },
                                  {}},
                      NicknameRow{"EmptiedSendsNoName",
                                  [](NicknameEditor& e) {
                                    // Removing the name is a real change, unlike the row above: it
                                    // is sent with an empty argument instead of being dropped as
                                    // missing input.
                                    e.field()->clear();
                                    e.commit();
                                  },
                                  {QStringLiteral("updateDisplayName()")}},
                      NicknameRow{"ReturnCommitsTheTrimmedName",
                                  [](NicknameEditor& e) {
                                    e.field()->setText(QStringLiteral(" 安娜 "));
                                    // The key goes to the field itself, so this row covers the
                                    // path from the keyboard to the commit, which a direct
                                    // commit() call would skip.
                                    QTest::keyClick(e.field(), Qt::Key_Return);
                                  },
                                  {QStringLiteral("updateDisplayName(安娜)")}},
                      NicknameRow{"EscapeCancels",
                                  [](NicknameEditor& e) {
                                    // "Bea" differs from "Ann", so the empty list of calls can
                                    // only come from Escape dropping the text, not from an
                                    // unchanged name.
                                    e.field()->setText(QStringLiteral("Bea"));
                                    QTest::keyClick(e.field(), Qt::Key_Escape);
                                  },
                                  {}},
                      NicknameRow{"FocusLossCommits",
                                  [](NicknameEditor& e) {
                                    e.field()->setText(QStringLiteral("Bea"));
                                    // The event is made by hand and sent to the field, so the row
                                    // does not depend on the window system granting or moving real
                                    // focus.
                                    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
                                    QCoreApplication::sendEvent(e.field(), &out);
                                  },
                                  {QStringLiteral("updateDisplayName(Bea)")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountPageTest, ALongPasteIsCutTo32) {
  shell.signIn(phoneProfile());
  open();
  NicknameEditor& editor = *page->nicknameEditor();
  editor.startEditing();
  editor.field()->selectAll();
  // insert() replaces the selected name and obeys the field's length limit, as a paste does: of
  // the 40 characters 32 stay and the last 8 are dropped.
  editor.field()->insert(QString(40, QLatin1Char('x')));
  EXPECT_EQ(editor.field()->text().size(), 32);
}

TEST_F(AccountPageTest, AFailedNicknameSaveShowsAToast) {
  shell.signIn(phoneProfile());
  open();
  // Armed after open(), so that a call made while the page opens cannot use up the failure meant
  // for the save.
  shell.app.account.outcome.failNext(ApiException::transport(QStringLiteral("offline")));
  page->nicknameEditor()->startEditing();
  page->nicknameEditor()->field()->setText(QStringLiteral("Bea"));
  page->nicknameEditor()->commit();
  runTask(waitUntil([this] { return !shell.app.coordinator.toasts.isEmpty(); }));
  EXPECT_EQ(shell.app.coordinator.toasts.last().title.messageKey,
            QStringLiteral("accountNicknameSaveFailed"));
  // The title is a message key, but the message arrives as finished text. It is the general
  // network wording; the "offline" carried by the exception is not what the user reads.
  EXPECT_EQ(shell.app.coordinator.toasts.last().message.literalText, en("errorNetwork"));
}

// Avatar files of user u-1 in the cache, as a load would have left them.
void seedAvatarCache(const AppContext& context) {
  const AvatarCache& cache = context.avatar().cache();
  QDir().mkpath(cache.folder());
  for (const QString& path :
       {cache.imagePath(QStringLiteral("u-1")), cache.tagPath(QStringLiteral("u-1"))}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Any content will do, since the files are only checked for existence afterwards.
    file.write("x");
  }
}

// A phone account is deleted in two steps. Confirming only starts the proof and swaps the confirm
// panel for the code panel; the deletion is requested after the typed code was verified.
TEST_F(AccountPageTest, DeletionOfAPhoneAccountGoesThroughTheCodeStep) {
  shell.signIn(phoneProfile());
  // Written before the deletion so that there is something to remove; with an empty cache the two
  // file checks at the end would pass without proving anything.
  seedAvatarCache(*shell.context);
  open();
  page->deleteButton()->activate();
  EXPECT_TRUE(page->confirmPanel()->isVisible());
  page->confirmDeletionButton()->activate();
  // The step finishes across the event loop, so the panels and the log are read only after the
  // busy state has ended.
  runTask(waitUntil([this] { return !page->deletionBusy(); }));
  EXPECT_FALSE(page->confirmPanel()->isVisible());
  EXPECT_TRUE(page->codePanel()->isVisible());
  EXPECT_EQ(calls(), QStringList{QStringLiteral("startReauth")});

  // The spaces around the code must not reach the service: the call expected below carries the
  // bare 123456.
  page->deletionCodeField()->setText(QStringLiteral(" 123456 "));
  page->deleteWithCodeButton()->activate();
  runTask(waitUntil([this] { return !page->deletionBusy(); }));
  // Comparing the full list pins the order as well: the code is verified before the request is
  // created, and no other session call comes between them.
  EXPECT_EQ(calls(),
            (QStringList{QStringLiteral("startReauth"), QStringLiteral("verifyReauth(123456)"),
                         QStringLiteral("createDeletionRequest")}));
  EXPECT_TRUE(
      coordinatorCalls().contains(QStringLiteral("presentToast(accountDeletedToastTitle, -)")));
  EXPECT_FALSE(page->codePanel()->isVisible());
  // The cached picture belongs to the deleted user, so the image and its tag both have to go from
  // the disk.
  EXPECT_FALSE(QFileInfo::exists(shell.context->avatar().cache().imagePath(QStringLiteral("u-1"))));
  EXPECT_FALSE(QFileInfo::exists(shell.context->avatar().cache().tagPath(QStringLiteral("u-1"))));
}

TEST_F(AccountPageTest, DeletionOfAGoogleOnlyAccountReauthenticatesInTheBrowser) {
  shell.signIn(googleOnlyProfile());
  open();
  page->deleteButton()->activate();
  page->confirmDeletionButton()->activate();
  runTask(waitUntil([this] { return !page->deletionBusy(); }));
  // Here the browser sign-in is the proof, so the single press on confirm leads through to the
  // request, without a second step in the page.
  EXPECT_EQ(calls(), (QStringList{QStringLiteral("authenticateGoogle(, reauthenticate)"),
                                  QStringLiteral("createDeletionRequest")}));
  EXPECT_FALSE(page->codePanel()->isVisible());
  EXPECT_TRUE(
      coordinatorCalls().contains(QStringLiteral("presentToast(accountDeletedToastTitle, -)")));
}

TEST_F(AccountPageTest, AFailingStepKeepsItsStepWithTheError) {
  shell.signIn(phoneProfile());
  open();
  page->deleteButton()->activate();
  page->confirmDeletionButton()->activate();
  runTask(waitUntil([this] { return !page->deletionBusy(); }));
  // Armed only after the first step has finished, so the failure hits the check of the code and
  // not startReauth.
  shell.app.account.outcome.failNext(
      ApiException(ApiErrorKind::http, QStringLiteral("bad"), 400, QStringLiteral("invalid_otp")));
  page->deletionCodeField()->setText(QStringLiteral("000000"));
  page->deleteWithCodeButton()->activate();
  runTask(waitUntil([this] { return !page->deletionBusy(); }));
  EXPECT_TRUE(page->codePanel()->isVisible());
  // The error code invalid_otp picks the text; the exception's own message "bad" is not shown.
  EXPECT_EQ(page->deletionError(), en("uiThatCodeIsNotValid"));
  // A refused proof ends the chain: the request for deletion must not follow it.
  EXPECT_EQ(calls().count(QStringLiteral("createDeletionRequest")), 0);

  // Cancel leaves the step and forgets the error.
  page->cancelCodeButton()->activate();
  EXPECT_FALSE(page->codePanel()->isVisible());
  EXPECT_EQ(page->deletionError(), QString());
  // Leaving the code step also tells the session, so the login begun for the proof does not stay
  // open there.
  EXPECT_EQ(calls().last(), QStringLiteral("cancelLogin"));
}

struct ClosedDuringProofRow {
  const char* name;
  bool googleOnly;
  // The log entry of the proof that is still unanswered when the page is closed.
  QString heldCall;
};

class ClosedDuringProofTest : public AccountPageTest,
                              public ::testing::WithParamInterface<ClosedDuringProofRow> {};

// The page may be closed (another section chosen) while the proof of a deletion is awaited:
// the deletion is then not requested, and nothing reaches the closed page.
TEST_P(ClosedDuringProofTest, NoDeletionIsRequested) {
  const ClosedDuringProofRow& row = GetParam();
  shell.signIn(row.googleOnly ? googleOnlyProfile() : phoneProfile());
  open();
  page->deleteButton()->activate();
  // A phone account first has to reach the code step with its calls answered; a Google-only
  // account gives its proof straight from the confirm button.
  if (!row.googleOnly) {
    page->confirmDeletionButton()->activate();
    runTask(waitUntil([this] { return !page->deletionBusy(); }));
    page->deletionCodeField()->setText(QStringLiteral("123456"));
  }
  // Held from here on, so the proof is the call left hanging and the steps before it are not.
  shell.app.account.outcome.hold();
  if (row.googleOnly)
    page->confirmDeletionButton()->activate();
  else
    page->deleteWithCodeButton()->activate();
  // Makes sure that the proof has started and nothing has followed it yet; otherwise the page
  // would be closed at another moment than the one under test.
  ASSERT_EQ(calls().last(), row.heldCall);
  const QStringList before = calls();
  // The page is destroyed while its call is pending, so the answer released next arrives for work
  // whose page no longer exists.
  page.reset();
  shell.app.account.outcome.release();
  settle();
  // An unchanged log rules out the deletion request along with every other late session call.
  EXPECT_EQ(calls(), before);
  EXPECT_FALSE(
      coordinatorCalls().contains(QStringLiteral("presentToast(accountDeletedToastTitle, -)")));
}

INSTANTIATE_TEST_SUITE_P(
    Proofs, ClosedDuringProofTest,
    ::testing::Values(ClosedDuringProofRow{"Code", false, QStringLiteral("verifyReauth(123456)")},
                      ClosedDuringProofRow{"Browser", true,
                                           QStringLiteral("authenticateGoogle(, reauthenticate)")}),
    [](const ::testing::TestParamInfo<ClosedDuringProofRow>& info) { return info.param.name; });

TEST_F(AccountPageTest, ACodeOfSpacesKeepsDeleteDisabled) {
  shell.signIn(phoneProfile());
  open();
  page->deleteButton()->activate();
  page->confirmDeletionButton()->activate();
  runTask(waitUntil([this] { return !page->deletionBusy(); }));
  page->deletionCodeField()->setText(QStringLiteral("   "));
  // A button counts as enabled when it has a tap handler. The code is trimmed before the check, so
  // three spaces are as good as no code, while a single digit is enough to enable it.
  EXPECT_FALSE(page->deleteWithCodeButton()->hasTapHandler());
  page->deletionCodeField()->setText(QStringLiteral("1"));
  EXPECT_TRUE(page->deleteWithCodeButton()->hasTapHandler());
}

class HiddenDeleteTest : public AccountPageTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(HiddenDeleteTest, PendingOrDeletedAccountsHaveNoDeleteButton) {
  UserProfile profile = phoneProfile();
  profile.state = QString::fromLatin1(GetParam());
  shell.signIn(profile);
  open();
  // isHidden() reads the button's own state. isVisible() would also be false when merely a parent
  // is not shown, and so could not tell the two apart.
  EXPECT_TRUE(page->deleteButton()->isHidden());
  // Only the deletion is withdrawn in these states; the user can still leave the account.
  EXPECT_FALSE(page->signOutButton()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(States, HiddenDeleteTest, ::testing::Values("deletion_pending", "deleted"),
                         [](const auto& info) { return std::string(info.param); });

// A change to a signed-in session and the complete list of lines it must give, in their order.
struct NoticeRow {
  const char* name;
  std::function<void(SessionState&)> state;
  QStringList keysOrTexts;  // message keys, looked up in English; others as they are
};

// Needs neither a page nor a shell: identityLines works from a session state and a localisation
// alone.
class IdentityLinesTest : public ::testing::TestWithParam<NoticeRow> {};

TEST_P(IdentityLinesTest, InTheirOrder) {
  const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  SessionState state;
  state.auth = AuthStateSignedIn{};
  state.user = phoneProfile();
  // Applied last, over a signed-in phone account, so a row states only what differs from it.
  GetParam().state(state);
  QStringList texts;
  for (const IdentityLine& line : identityLines(state, l10n))
    texts.append(line.text);
  QStringList expected;
  // An unknown key comes back unchanged from the lookup, which lets raw texts such as "frozen"
  // stand in the same list as the keys.
  for (const QString& key : GetParam().keysOrTexts)
    expected.append(l10n.string(key));
  EXPECT_EQ(texts, expected);
}

// Leaves applied at its default, which the rows read as a code that was not accepted.
InviteOutcome refusedInvite(const char* reason) {
  InviteOutcome outcome;
  outcome.reason = QString::fromLatin1(reason);
  return outcome;
}

// A suspended account and one awaiting deletion give two lines, the explanation before the state.
// A state without a text of its own appears as it came. Among the refused invites not_new_user
// stays silent, and a reason without its own text falls back to a general notice.
INSTANTIATE_TEST_SUITE_P(
    States, IdentityLinesTest,
    ::testing::Values(
        NoticeRow{"ActiveSaysNothing", [](SessionState&) {}, {}},
        NoticeRow{"Suspended",
                  [](SessionState& s) { s.user->state = QStringLiteral("suspended"); },
                  {QStringLiteral("accountSuspendedProviderMessage"),
                   QStringLiteral("uiAccountStateSuspended")}},
        NoticeRow{"DeletionPending",
                  [](SessionState& s) { s.user->state = QStringLiteral("deletion_pending"); },
                  {QStringLiteral("accountDeletingProviderMessage"),
                   QStringLiteral("uiAccountStateDeletionPending")}},
        NoticeRow{"UnknownStateShownRaw",
                  [](SessionState& s) { s.user->state = QStringLiteral("frozen"); },
                  {QStringLiteral("frozen")}},
        NoticeRow{"LogoutUnconfirmed",
                  [](SessionState& s) { s.logoutUnconfirmed = true; },
                  {QStringLiteral("uiSignedOutLocallyTheServerCouldNotBeReachedSo")}},
        NoticeRow{"InviteNotNewUser",
                  [](SessionState& s) { s.inviteOutcome = refusedInvite("not_new_user"); },
                  {}},
        NoticeRow{"InviteDisabled",
                  [](SessionState& s) { s.inviteOutcome = refusedInvite("disabled"); },
                  {QStringLiteral("uiThatInviteCodeIsNoLongerActiveSoItWasn")}},
        NoticeRow{"InviteNotFound",
                  [](SessionState& s) { s.inviteOutcome = refusedInvite("not_found"); },
                  {QStringLiteral("uiWeCouldnTFindThatInviteCodeSoItWasn")}},
        NoticeRow{"InviteUnknownReason",
                  [](SessionState& s) { s.inviteOutcome = refusedInvite("expired"); },
                  {QStringLiteral("uiYourInviteCodeWasnTApplied")}},
        NoticeRow{"InviteApplied",
                  [](SessionState& s) {
                    // The same reason gives a notice in the InviteDisabled row, so the empty
                    // result here is due to applied alone.
                    s.inviteOutcome = refusedInvite("disabled");
                    s.inviteOutcome->applied = true;
                  },
                  {}},
        NoticeRow{"Device",
                  [](SessionState& s) {
                    Device device;
                    device.displayName = QStringLiteral("Work Laptop");
                    device.state = QStringLiteral("active");
                    s.device = device;
                  },
                  {QStringLiteral("This device: Work Laptop · active")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountPageTest, UsageCountsThisMonthsWordsAndAllMinutes) {
  shell.signIn(phoneProfile());
  const Instant now = fixtures::referenceTime();
  // Forty days are longer than any month, so this record always falls into an earlier one: from 14
  // March it goes back to 2 February.
  const Instant earlier = now - std::chrono::days(40);
  shell.app.coordinator.publish([&](OrvaneCoordinatorState& s) {
    s.history = SharedList<HistoryRecord>::of(
        {dictation(now, QStringLiteral("one two three"), 60),
         dictation(now - std::chrono::hours(1), QStringLiteral("你好world"), 30),
         dictation(earlier, QStringLiteral("old words not counted here"), 1200)});
  });
  open();
  // "one two three" gives 3 words and "你好world" another 3, as each Chinese character counts as a
  // word. The five older words are left out.
  EXPECT_EQ(page->wordsShown(), QStringLiteral("6"));
  // The minutes take in the old record too: 60 + 30 + 1200 seconds are 1290, or 21.5 minutes,
  // which rounds to 22.
  EXPECT_EQ(page->minutesShown(), QStringLiteral("22"));
}

struct MinutesRow {
  double seconds;
  qint64 minutes;
};

class MinutesTest : public ::testing::TestWithParam<MinutesRow> {};

TEST_P(MinutesTest, RoundHalvesAwayFromZero) {
  // 89 seconds are just under one and a half minutes and give 1, while 90 are exactly one and a
  // half and give 2; 29 seconds stay below half a minute and give 0.
  EXPECT_EQ(minutesDictated({dictation(Instant{}, QStringLiteral("a"), GetParam().seconds)}),
            GetParam().minutes);
}

INSTANTIATE_TEST_SUITE_P(Seconds, MinutesTest,
                         ::testing::Values(MinutesRow{89, 1}, MinutesRow{90, 2}, MinutesRow{29, 0},
                                           MinutesRow{0, 0}),
                         [](const auto& info) {
                           // Test names allow no dot, and std::to_string of a double would write
                           // "89.000000"; the cast to int gives "89Seconds".
                           return std::to_string(int(info.param.seconds)) + "Seconds";
                         });

// With the first copy at 0 ms and the second at 1000, the feedback must still stand at 2000 and
// 2599 and go at 2600. A timer left over from the first copy would end it at 1600.
TEST_F(AccountPageTest, CopiedStaysUntil1600MsAfterTheSecondCopy) {
  SessionState extras;
  extras.myInviteCode = QStringLiteral("ORV-7K2Q");
  shell.signIn(phoneProfile(), extras);
  open();
  InviteCodeCapsule* capsule = page->inviteCapsule();
  ASSERT_FALSE(capsule->isHidden());
  EXPECT_EQ(capsule->shownText(), QStringLiteral("ORV-7K2Q"));
  page->copyInviteCode();
  // Copying finishes across the event loop, so the clock may move only once the feedback is up;
  // its period would otherwise start late.
  runTask(waitUntil([capsule] { return capsule->showsCopied(); }));
  shell.app.scheduler.advance(Millis(1000));
  page->copyInviteCode();
  // The feedback is already showing, so there is no change to wait for; the pending events are
  // handled before the clock moves on.
  settle();
  shell.app.scheduler.advance(Millis(1000));
  EXPECT_TRUE(capsule->showsCopied());
  shell.app.scheduler.advance(Millis(599));
  EXPECT_TRUE(capsule->showsCopied());
  shell.app.scheduler.advance(Millis(1));
  EXPECT_FALSE(capsule->showsCopied());
  EXPECT_EQ(coordinatorCalls().count(QStringLiteral("copy(ORV-7K2Q)")), 2);
}

TEST_F(AccountPageTest, TheOwnInviteCodeIsRequestedOncePerUser) {
  shell.signIn(phoneProfile());
  open();
  // The same user with a new nickname is a changed profile and not a new account, so the code must
  // not be requested again.
  shell.signIn(phoneProfile(QStringLiteral("Bea")));
  EXPECT_EQ(shell.app.account.log.count(QStringLiteral("loadMyInviteCode")), 1);
}

TEST_F(AccountPageTest, APickedPictureIsSquaredAndUploaded) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("photo.jpg"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(encoded(bandedImage({640, 480}, Qt::red, Qt::blue), "JPEG"));
  // Closing writes out what is still buffered, so the page reads a complete picture.
  file.close();
  // The panel answers with this path when the page asks for a file, and keeps the file types it
  // was asked for in its list.
  shell.panel.chosen = path;
  shell.signIn(phoneProfile());
  open();
  page->pickAvatar();
  runTask(waitUntil([this] { return !calls().filter(QStringLiteral("uploadAvatar")).isEmpty(); }));
  ASSERT_EQ(shell.panel.asked.size(), 1);
  const FileTypeGroup group = shell.panel.asked.first().first();
  EXPECT_EQ(group.label, en("accountAvatarPickImages"));
  EXPECT_EQ(group.extensions, (QStringList{"png", "jpg", "jpeg", "webp", "gif", "bmp"}));
  EXPECT_TRUE(group.mimeTypes.contains(QStringLiteral("image/webp")));
  // A JPEG went in, so the type image/png shows that the picture was encoded anew and not passed
  // on as it was on the disk.
  EXPECT_TRUE(calls()
                  .filter(QStringLiteral("uploadAvatar"))
                  .first()
                  .endsWith(QStringLiteral(", image/png)")));
}

TEST_F(AccountPageTest, AnUnreadablePictureShowsItsToast) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("notes.png"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The name ends in .png and so fits the offered file types; it is the content that cannot be
  // decoded.
  file.write("not a picture");
  file.close();
  shell.panel.chosen = path;
  shell.signIn(phoneProfile());
  open();
  page->pickAvatar();
  runTask(waitUntil([this] { return !shell.app.coordinator.toasts.isEmpty(); }));
  EXPECT_EQ(shell.app.coordinator.toasts.last().title.messageKey,
            QStringLiteral("accountAvatarUploadFailed"));
  EXPECT_EQ(shell.app.coordinator.toasts.last().message.messageKey,
            QStringLiteral("accountAvatarUnreadable"));
  // The picture is decoded before anything is sent, so an unreadable one never reaches the
  // session.
  EXPECT_TRUE(calls().filter(QStringLiteral("uploadAvatar")).isEmpty());
}

TEST_F(AccountPageTest, AnAccountThatIsNotActiveDisablesEveryMethodButton) {
  UserProfile profile = phoneProfile();
  // Without a number the phone is not linked to the account, which leaves its button there to be
  // offered.
  profile.phone.clear();
  profile.state = QStringLiteral("suspended");
  shell.app.account.providers = AuthProviders{true, true};
  shell.context->account().reloadProviders();
  // The providers must be ready first. A query still running also takes the tap handler away, and
  // the test could not tell that from the effect of the suspended state.
  runTask(waitUntil([this] { return shell.context->account().providers().isReady(); }));
  shell.signIn(profile);
  open();
  AccountLoginMethods* methods = page->loginMethods();
  ASSERT_NE(methods, nullptr);
  EXPECT_FALSE(methods->phoneButton()->isHidden());
  EXPECT_FALSE(methods->phoneButton()->hasTapHandler());
  EXPECT_FALSE(methods->googleButton()->hasTapHandler());

  // The user and the providers stay the same and only the state changes, so the buttons coming
  // back shows that the state had disabled them.
  UserProfile active = profile;
  active.state = QStringLiteral("active");
  shell.signIn(active);
  EXPECT_TRUE(page->loginMethods()->phoneButton()->hasTapHandler());
  EXPECT_TRUE(page->loginMethods()->googleButton()->hasTapHandler());
}

TEST_F(AccountPageTest, AFailedProviderQueryOffersARetryThatReloads) {
  // Signed in first: a sign-in asks a failed query again by itself.
  UserProfile profile = phoneProfile();
  profile.phone.clear();
  shell.signIn(profile);
  shell.app.account.outcome.failNext(ApiException::transport(QStringLiteral("offline")));
  shell.context->account().reloadProviders();
  // The query has already failed when the page opens, so the page must read the present state and
  // cannot rely on seeing the change.
  runTask(waitUntil([this] { return shell.context->account().providers().isFailed(); }));
  open();
  AccountLoginMethods* methods = page->loginMethods();
  EXPECT_FALSE(methods->retryButton()->isHidden());
  EXPECT_EQ(methods->phoneDetail(), en("accountMethodsLoadFailed"));
  EXPECT_FALSE(methods->phoneButton()->hasTapHandler());

  // Set before the retry, so that the reload finds both methods on offer.
  shell.app.account.providers = AuthProviders{true, true};
  // Keeps the reload unanswered; otherwise the loading state could be over before it is checked.
  shell.app.account.outcome.hold();
  methods->retryButton()->activate();
  // No events are handled after the press, so the change to loading has to happen within
  // activate().
  EXPECT_EQ(methods->phoneDetail(), en("accountMethodsLoading"));
  EXPECT_FALSE(methods->phoneButton()->hasTapHandler());
  // The retry goes away while the reload runs, so a second query cannot be started on top of it.
  EXPECT_TRUE(methods->retryButton()->isHidden());
  shell.app.account.outcome.release();
  runTask(waitUntil([this] { return shell.context->account().providers().isReady(); }));
  EXPECT_EQ(methods->phoneDetail(), en("accountMethodUnlinked"));
  EXPECT_TRUE(methods->phoneButton()->hasTapHandler());
}

TEST_F(AccountPageTest, TheMethodsStartAfreshForAnotherUser) {
  shell.signIn(phoneProfile());
  open();
  AccountLoginMethods* first = page->loginMethods();
  UserProfile other = phoneProfile();
  // The user id is what makes this another account; the rest of the profile is unchanged.
  other.userId = QStringLiteral("u-9");
  shell.signIn(other);
  // The old pointer is only compared and never followed, as its widget may be gone by now. A new
  // object carries over nothing that was begun for the previous user.
  EXPECT_NE(page->loginMethods(), first);
}

// The service refused this computer: the page says so with the reason in the interface's words,
// and "Try again" registers at once; once registered, both go.
TEST_F(AccountPageTest, AnUnregisteredDeviceIsShownWithItsReasonAndCanBeRegisteredAgain) {
  SessionState refused;
  // The reason is kept as a key and not as text, so the page words it in its own language. The
  // long line expected below is the fixed sentence followed by that reason.
  refused.deviceRegistrationError =
      LocalizedMessage::keyed(QStringLiteral("failureDeviceRegistrationRefused"));
  shell.signIn(phoneProfile(), refused);
  open();
  settle();
  const QStringList texts = page->identityTexts();
  EXPECT_TRUE(texts.contains(QStringLiteral("This computer could not be registered")));
  EXPECT_TRUE(texts.contains(
      QStringLiteral("Cloud features stay unavailable until it is registered. The Orvane "
                     "service did not accept this computer's details. Try again later; if it "
                     "keeps failing, update Orvane.")));
  ASSERT_TRUE(page->retryRegistrationButton()->isVisible());
  EXPECT_EQ(page->retryRegistrationButton()->label(), QStringLiteral("Try again"));
  page->retryRegistrationButton()->activate();
  settle();
  EXPECT_TRUE(calls().contains(QStringLiteral("retryDeviceRegistration")));

  Device device;
  device.displayName = QStringLiteral("ada-laptop");
  device.state = QStringLiteral("active");
  // This state carries a device and no registration error. It replaces the refused one, so the
  // notice has to go because the error is absent, without a call of its own to clear it.
  SessionState registered;
  registered.device = device;
  shell.signIn(phoneProfile(), registered);
  settle();
  EXPECT_FALSE(page->retryRegistrationButton()->isVisible());
  EXPECT_FALSE(
      page->identityTexts().contains(QStringLiteral("This computer could not be registered")));
}

}  // namespace
}  // namespace orvane::test
