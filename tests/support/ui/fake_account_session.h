/*
 * Stands in for the account session in screen tests, with no service behind it. Awaitable
 * operations go through record(), which logs the call and then waits on the shared `outcome`;
 * those with a result return a copy of the matching field. The cancel calls only log. Operations
 * never change the state or the answer fields themselves: a test sets the fields and calls
 * publish() for a new snapshot.
 */
#pragma once

#include "tests/support/call_log.h"
#include "tests/support/fake_answers.h"
#include "ui/kit/state/account_session.h"

namespace orvane::test {

// The account facade of screen tests: records every call in `log` (phone numbers and codes
// included, as tests need them), answers from its fields, and publishes the snapshots a test
// gives. Every operation may be held or made to fail through `outcome`.
class FakeAccountSession final : public AccountSession {
  Q_OBJECT

 public:
  // Makes `next` the state and publishes it.
  void publish(SessionState next) {
    // Stored before the signal, so a slot that asks state() already sees the new snapshot.
    current = std::move(next);
    emit stateChanged(current);
  }

  bool hasSessionManager() const override { return withSessionManager; }
  SessionState state() const override { return current; }

  QCoro::Task<AuthProviders> authProviders() override {
    co_await record(QStringLiteral("authProviders"));
    // The field is read after the wait, so a test can still change the answer while the call is
    // held. The other operations with a result work the same way.
    co_return AuthProviders(providers);
  }
  QCoro::Task<void> startLogin(QString phone, QString inviteCode) override {
    // Arguments are joined by a comma and a space, and tests must match this text exactly: phone
    // "123" with code "abc" logs "startLogin(123, abc)".
    return record(QStringLiteral("startLogin(") + phone + QStringLiteral(", ") + inviteCode + u')');
  }
  QCoro::Task<void> resendLoginCode() override { return record(QStringLiteral("resendLoginCode")); }
  QCoro::Task<void> verifyLogin(QString code) override {
    return record(QStringLiteral("verifyLogin(") + code + u')');
  }
  QCoro::Task<void> retrySavingSignIn() override {
    return record(QStringLiteral("retrySavingSignIn"));
  }
  // Not a task, so `outcome` can neither hold it nor make it fail.
  void cancelLogin() override { log.add(QStringLiteral("cancelLogin")); }
  QCoro::Task<LoginChallengeIssued> startReauth() override {
    co_await record(QStringLiteral("startReauth"));
    co_return LoginChallengeIssued(challenge);
  }
  QCoro::Task<void> verifyReauth(QString code) override {
    return record(QStringLiteral("verifyReauth(") + code + u')');
  }
  QCoro::Task<LoginChallengeIssued> startPhoneBinding(QString phone) override {
    // QCoro starts a task when it is called, so the call is in the log before the wait on the next
    // line.
    auto recorded = record(QStringLiteral("startPhoneBinding(") + phone + u')');
    co_await recorded;
    co_return LoginChallengeIssued(challenge);
  }
  QCoro::Task<UserProfile> verifyPhoneBinding(QString code) override {
    auto recorded = record(QStringLiteral("verifyPhoneBinding(") + code + u')');
    co_await recorded;
    co_return UserProfile(profile);
  }
  void cancelPhoneBinding() override { log.add(QStringLiteral("cancelPhoneBinding")); }
  QCoro::Task<std::optional<AvatarImage>> fetchAvatar() override {
    co_await record(QStringLiteral("fetchAvatar"));
    // Empty unless a test sets `avatar`, which gives the answer for an account without a picture.
    co_return std::optional<AvatarImage>(avatar);
  }
  QCoro::Task<UserProfile> uploadAvatar(QByteArray bytes, QString contentType) override {
    // Logs the size instead of the content: 2048 bytes of PNG appear as "uploadAvatar(2048,
    // image/png)".
    auto recorded = record(QStringLiteral("uploadAvatar(") + QString::number(bytes.size()) +
                           QStringLiteral(", ") + contentType + u')');
    co_await recorded;
    co_return UserProfile(profile);
  }
  QCoro::Task<UserProfile> deleteAvatar() override {
    co_await record(QStringLiteral("deleteAvatar"));
    co_return UserProfile(profile);
  }
  QCoro::Task<UserProfile> updateDisplayName(QString name) override {
    auto recorded = record(QStringLiteral("updateDisplayName(") + name + u')');
    co_await recorded;
    // The new name is not copied into `profile`; a test that expects it in the answer has to put
    // it there.
    co_return UserProfile(profile);
  }
  QCoro::Task<DeletionRequest> createDeletionRequest() override {
    co_await record(QStringLiteral("createDeletionRequest"));
    co_return DeletionRequest(deletion);
  }
  QCoro::Task<void> loadMyInviteCode() override {
    // Brings no code by itself: a screen sees one only through a snapshot the test publishes.
    return record(QStringLiteral("loadMyInviteCode"));
  }
  QCoro::Task<InviteValidateResult> validateInviteCode(QString code) override {
    auto recorded = record(QStringLiteral("validateInviteCode(") + code + u')');
    co_await recorded;
    co_return InviteValidateResult(invite);
  }
  QCoro::Task<void> retryDeviceRegistration() override {
    return record(QStringLiteral("retryDeviceRegistration"));
  }

  CallLog log;
  // One setting for every awaitable operation, so holding or failing it affects whichever is
  // called next.
  FakeOutcome outcome;
  bool withSessionManager = true;
  SessionState current;
  AuthProviders providers;
  LoginChallengeIssued challenge;
  UserProfile profile;
  std::optional<AvatarImage> avatar;
  DeletionRequest deletion;
  InviteValidateResult invite;

 protected:
  QCoro::Task<void> signInWithGoogle(QString inviteCode, QString purpose) override {
    // The logged name differs from the method's: tests have to look for "authenticateGoogle(".
    return record(QStringLiteral("authenticateGoogle(") + inviteCode + QStringLiteral(", ") +
                  purpose + u')');
  }

 private:
  // Takes the text by value, so it stays valid while the coroutine is suspended.
  QCoro::Task<void> record(QString call) {
    // Logged before the outcome is awaited, so a held or failing call is still on record.
    log.add(call);
    co_await outcome.pass();
  }
};

}  // namespace orvane::test
