// Sign-in, account and invite operations: each request as sent and each answer as read.
#include <gtest/gtest.h>

#include <functional>

#include "core/src/api/account_api.h"
#include "core/src/api/api_client.h"
#include "core/src/api/auth_api.h"
#include "core/src/api/invite_api.h"
#include "core/src/api/rfc3339.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"

namespace orvane {
namespace {

using test::failureOf;
using test::LoopbackService;
using test::RecordedRequest;
using test::runTask;

// Sets up three API objects that share one ApiClient, pointed at a loopback service that gives
// prepared answers and records what it receives. A test registers an answer for a method and path,
// runs the operation with runTask or failureOf, then checks the value or exception and, where it
// matters, the recorded request. The answer has to be registered before the call. Several tests
// derive their own answers from the JSON constants here by text replacement, so the exact spelling
// and spacing of those constants matter too.
const char* const kUser = R"({"user_id": "u-1", "phone": "+8613800000000", "state": "active"})";
// Later tests edit copies of this text with replace(), which changes nothing when the pattern is
// not found. Reformatting it, say by dropping the space in "phone": "", would leave a
// broken-answer case valid. It has neither is_new_user nor invite, so the plain sign-in rows also
// check what absent fields become.
const QByteArray kSession = R"({"user": {"user_id": "u-1", "phone": "", "state": "active"},
  "session": {"session_id": "s-1", "access_token": "acc-1",
              "access_expires_at": "2025-01-04T19:04:05Z", "refresh_token": "ref-1",
              "refresh_expires_at": "2025-02-04T19:04:05Z"}})";
const QByteArray kChallenge =
    R"({"challenge_id": "ch-1", "expires_in_ms": 300000, "resend_after_ms": 60000})";
// Given in upper case on purpose: the createChallenge row expects the lower-case form in the body.
const QString kUuidUpper = QStringLiteral("0E3A8F62-1B7C-4D2E-9F10-ABCDEF012345");

// The members are public because the table's lambdas reach them through an AuthEndpointsTest&.
// TEST_F bodies belong to a derived class, and C++ does not let a derived class use protected
// members through a plain base reference.
class AuthEndpointsTest : public ::testing::Test {
 public:
  LoopbackService service;
  test::FakeScheduler scheduler;
  // Built from service and scheduler, so it must stay declared after them; the three API objects
  // in turn need the client. Members are constructed in declaration order and destroyed in
  // reverse.
  ApiClient client{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
  AuthApi auth{client};
  AccountApi account{client};
  InviteApi invite{client};

  // Needs at least one request to have reached the service, so use it only after a call that sends
  // one.
  const RecordedRequest& lastRequest() {
    EXPECT_FALSE(service.requests().isEmpty());
    return service.requests().last();
  }
};

// One row per operation: what it sends and that its answer is read.
struct RequestCase {
  // Shown by SCOPED_TRACE when a check fails, which is how a failure in the loop is traced back to
  // its row.
  const char* name;
  QByteArray method;
  QString path;
  // Body of the prepared 200 answer. Rows that point into kSession or kChallenge rely on those
  // constants outliving the table.
  const char* answer;
  // An empty optional is a check as well: the request must then carry no authorization header.
  std::optional<QByteArray> authorization;
  const char* body;  // nullptr: no body at all
  // Runs the operation and checks the decoded answer where the row cares about it. The request
  // itself is checked by the loop, so a row must send exactly one.
  std::function<void(AuthEndpointsTest&)> call;
};

// The rows hold what differs between operations and the loop below holds the rules they share. A
// new operation needs only a new row, as long as it follows those shared rules on headers and
// body.
TEST_F(AuthEndpointsTest, EveryOperationSendsItsRequestAndReadsItsAnswer) {
  const std::vector<RequestCase> cases{
      {"createChallenge", "POST", "/api/client/v1/auth/challenges", kChallenge.constData(),
       std::nullopt,
       R"({"phone":"+86138","client_instance_id":"0e3a8f62-1b7c-4d2e-9f10-abcdef012345"})",
       [](AuthEndpointsTest& t) {
         // The id goes in as upper case and must come out lower case in the body, while the two
         // durations are read unchanged as milliseconds.
         EXPECT_EQ(runTask(t.auth.createChallenge(kUuidUpper, QStringLiteral("+86138"))),
                   (LoginChallengeIssued{QStringLiteral("ch-1"), 300000, 60000}));
       }},
      {"verifyChallenge", "POST", "/api/client/v1/auth/challenges/ch-1/verify",
       kSession.constData(), std::nullopt,
       R"({"otp":"123456","client_instance_id":"i-1","invite_code":"INV"})",
       [](AuthEndpointsTest& t) {
         // The invite code is trimmed before sending: "  INV " goes out as "INV".
         const auto issued =
             runTask(t.auth.verifyChallenge(QStringLiteral("ch-1"), QStringLiteral("i-1"),
                                            QStringLiteral("  INV "), QStringLiteral("123456")));
         EXPECT_EQ(issued.session.refreshToken, QStringLiteral("ref-1"));
         EXPECT_EQ(issued.session.accessExpiresAt,
                   parseRfc3339(QStringLiteral("2025-01-04T19:04:05Z")));
         // kSession has no is_new_user and no invite: the first reads as false, the second as an
         // empty optional.
         EXPECT_FALSE(issued.isNewUser);
         EXPECT_FALSE(issued.invite);
       }},
      {"verifyChallenge without invite", "POST", "/api/client/v1/auth/challenges/ch-1/verify",
       kSession.constData(), std::nullopt, R"({"otp":"1","client_instance_id":"i-1"})",
       [](AuthEndpointsTest& t) {
         // A code of three spaces trims to nothing, and the invite_code key is then left out of
         // the body instead of being sent empty.
         runTask(t.auth.verifyChallenge(QStringLiteral("ch-1"), QStringLiteral("i-1"),
                                        QStringLiteral("   "), QStringLiteral("1")));
       }},
      {"refreshSession", "POST", "/api/client/v1/auth/sessions/refresh", kSession.constData(),
       std::nullopt, R"({"refresh_token":"ref-0"})",
       [](AuthEndpointsTest& t) {
         // The refresh token travels in the body, and the row expects no bearer header beside it.
         EXPECT_EQ(runTask(t.auth.refreshSession(QStringLiteral("ref-0"))).user.userId,
                   QStringLiteral("u-1"));
       }},
      {"logout", "POST", "/api/client/v1/auth/sessions/logout", "{}", std::nullopt,
       R"({"refresh_token":"ref-0"})",
       [](AuthEndpointsTest& t) { runTask(t.auth.logout(QStringLiteral("ref-0"))); }},
      {"createReauthChallenge", "POST", "/api/client/v1/auth/reauthentication-challenges",
       kChallenge.constData(), "Bearer acc", R"({"client_instance_id":"i-1"})",
       [](AuthEndpointsTest& t) {
         EXPECT_EQ(
             runTask(t.auth.createReauthChallenge(QStringLiteral("acc"), QStringLiteral("i-1")))
                 .challengeId,
             QStringLiteral("ch-1"));
       }},
      {"verifyReauthChallenge", "POST",
       "/api/client/v1/auth/reauthentication-challenges/ch-2/verify",
       R"({"reauthenticated_at": "2025-01-04T19:04:05Z"})", "Bearer acc", R"({"otp":"9"})",
       [](AuthEndpointsTest& t) {
         EXPECT_EQ(runTask(t.auth.verifyReauthChallenge(
                               QStringLiteral("acc"), QStringLiteral("ch-2"), QStringLiteral("9")))
                       .reauthenticatedAt,
                   parseRfc3339(QStringLiteral("2025-01-04T19:04:05Z")));
       }},
      {"createPhoneBinding", "POST", "/api/client/v1/me/phone-binding-challenges",
       kChallenge.constData(), "Bearer acc", R"({"phone":"+1555","client_instance_id":"i-1"})",
       [](AuthEndpointsTest& t) {
         // The arguments run token, client instance, phone, while the body puts the phone first.
         // All are strings, so swapping two would compile and only the body check would notice.
         runTask(t.auth.createPhoneBinding(QStringLiteral("acc"), QStringLiteral("i-1"),
                                           QStringLiteral("+1555")));
       }},
      {"verifyPhoneBinding", "POST", "/api/client/v1/me/phone-binding-challenges/ch-3/verify",
       kUser, "Bearer acc", R"({"otp":"7","client_instance_id":"i-1"})",
       [](AuthEndpointsTest& t) {
         // The phone can only come from the answer, since the call passes a code and ids but no
         // number.
         EXPECT_EQ(runTask(t.auth.verifyPhoneBinding(QStringLiteral("acc"), QStringLiteral("ch-3"),
                                                     QStringLiteral("i-1"), QStringLiteral("7")))
                       .phone,
                   QStringLiteral("+8613800000000"));
       }},
      {"updateDisplayName", "PATCH", "/api/client/v1/me", kUser, "Bearer acc",
       R"({"display_name":"Ann"})",
       [](AuthEndpointsTest& t) {
         runTask(t.account.updateDisplayName(QStringLiteral("acc"), QStringLiteral("Ann")));
       }},
      {"deleteAvatar", "DELETE", "/api/client/v1/me/avatar", kUser, "Bearer acc", nullptr,
       [](AuthEndpointsTest& t) { runTask(t.account.deleteAvatar(QStringLiteral("acc"))); }},
      {"createDeletionRequest", "POST", "/api/client/v1/me/deletion-requests",
       R"({"deletion_request_id": "del-1", "state": "pending"})", "Bearer acc", nullptr,
       [](AuthEndpointsTest& t) {
         const auto request = runTask(t.account.createDeletionRequest(QStringLiteral("acc")));
         EXPECT_EQ(request.scope, QStringLiteral("account"));  // absent: the default
         EXPECT_EQ(request.deletionRequestId, QStringLiteral("del-1"));
       }},
      {"myCode", "GET", "/api/client/v1/invite/me", R"({"code": "ABC"})", "Bearer acc", nullptr,
       [](AuthEndpointsTest& t) {
         EXPECT_EQ(runTask(t.invite.myCode(QStringLiteral("acc"))).code, QStringLiteral("ABC"));
       }},
      {"validate", "POST", "/api/client/v1/invite-codes/validate",
       R"({"valid": false, "reason": "used"})", std::nullopt,
       R"({"code":"ABC","client_instance_id":"i-1"})",
       [](AuthEndpointsTest& t) {
         // A refused code is an ordinary result with its reason, not an exception. The code is
         // trimmed here too, from " ABC " to "ABC".
         EXPECT_EQ(runTask(t.invite.validate(QStringLiteral("i-1"), QStringLiteral(" ABC "))),
                   (InviteValidateResult{false, QStringLiteral("used")}));
       }},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Registered anew for each row, because rows can share a method and path, as the two
    // verifyChallenge rows do.
    service.respondJson(c.method, c.path, 200, c.answer);
    // The service keeps its requests across rows, so the count is compared with the one before
    // this call instead of with 1.
    const auto before = service.requests().size();
    c.call(*this);
    // Rules out both a missing request and an extra one, such as a retry. It is an ASSERT because
    // lastRequest() would otherwise return the previous row's request and the checks below would
    // mislead.
    ASSERT_EQ(service.requests().size(), before + 1);
    const RecordedRequest& request = lastRequest();
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.header("authorization"), c.authorization);
    EXPECT_FALSE(request.hasHeader("idempotency-key"));
    // The header goes with the method, not with the body: the DELETE and the POST without a body
    // must carry it, the GET must not.
    EXPECT_EQ(request.hasHeader("x-schema-version"), c.method != "GET");
    if (c.body) {
      // Compared as bytes, so key order, compact spacing and left-out fields are all fixed by the
      // row, not just the JSON's meaning.
      EXPECT_EQ(request.body, QByteArray(c.body));
      EXPECT_EQ(request.header("content-type"), "application/json");
    } else {
      EXPECT_TRUE(request.body.isEmpty());
      EXPECT_FALSE(request.hasHeader("content-type"));
    }
  }
}

// The blank code is answered locally as invalid. The missing reason tells this result apart from a
// refusal by the service that gives one.
TEST_F(AuthEndpointsTest, ABlankInviteCodeIsNotValidWithoutARequest) {
  EXPECT_EQ(runTask(invite.validate(QStringLiteral("i"), QStringLiteral("  "))),
            (InviteValidateResult{false, std::nullopt}));
  EXPECT_TRUE(service.requests().isEmpty());
}

// An answer with status 200 that cannot be read must surface as an ApiException of kind decoding,
// whether the JSON is broken, has the wrong shape or lacks a required field.
TEST_F(AuthEndpointsTest, MalformedAnswersFailAsDecodingErrors) {
  const QString verify = QStringLiteral("/api/client/v1/auth/challenges/c/verify");
  // Replaces the prepared answer and signs in again, so one path serves all the broken variants.
  const auto verifyAnswer = [&](const QByteArray& json) {
    service.respondJson("POST", verify, 200, json);
    return failureOf<ApiException>(
        auth.verifyChallenge(QStringLiteral("c"), QStringLiteral("i"), {}, QStringLiteral("1")));
  };
  // Each variant spoils one thing in an otherwise readable answer, so the failure can be put down
  // to that. Here invite is present but is a boolean instead of an object.
  QByteArray inviteNotObject = kSession;
  inviteNotObject.replace("\"user\":", "\"invite\": true, \"user\":");
  // Removes the key altogether. The unedited kSession has an empty phone and decodes, so empty is
  // accepted but absent is not.
  QByteArray noPhone = kSession;
  noPhone.replace("\"phone\": \"\",", "");
  QByteArray badTime = kSession;
  // Matches only access_expires_at, because the refresh expiry has another date.
  badTime.replace("2025-01-04T19:04:05Z", "yesterday");
  QByteArray noRefresh = kSession;
  noRefresh.replace("\"refresh_token\"", "\"other\"");
  // The last three fail at different depths: "[]" parses but is no object, "{" does not parse, and
  // the final one has both objects but none of their fields.
  for (const QByteArray& json : {inviteNotObject, noPhone, badTime, noRefresh, QByteArray("[]"),
                                 QByteArray("{"), QByteArray(R"({"user": {}, "session": {}})")}) {
    SCOPED_TRACE(json.toStdString());
    const auto error = verifyAnswer(json);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ApiErrorKind::decoding);
  }

  // A duration given as text is refused, not converted or defaulted.
  service.respondJson("POST", QStringLiteral("/api/client/v1/auth/challenges"), 200,
                      R"({"challenge_id": "c", "expires_in_ms": "soon", "resend_after_ms": 1})");
  const auto challengeError =
      failureOf<ApiException>(auth.createChallenge(QStringLiteral("i"), QStringLiteral("p")));
  ASSERT_TRUE(challengeError);
  EXPECT_EQ(challengeError->kind(), ApiErrorKind::decoding);

  // The state is missing here, and that is an error, whereas the missing scope in the request
  // table falls back to a default.
  service.respondJson("POST", QStringLiteral("/api/client/v1/me/deletion-requests"), 200,
                      R"({"deletion_request_id": "d"})");
  const auto deletionError =
      failureOf<ApiException>(account.createDeletionRequest(QStringLiteral("a")));
  ASSERT_TRUE(deletionError);
  EXPECT_EQ(deletionError->kind(), ApiErrorKind::decoding);
}

TEST_F(AuthEndpointsTest, SignInAnswerWithNewUserAndInviteOutcome) {
  QByteArray json = kSession;
  // Inserts two fields ahead of the user object. The pattern includes the closing quote and colon,
  // so "user_id": does not match and there is one replacement.
  json.replace(
      "\"user\":",
      R"("is_new_user": true, "invite": {"applied": false, "reason": "expired"}, "user":)");
  service.respondJson("POST", QStringLiteral("/api/client/v1/auth/sessions/refresh"), 200, json);
  const UserSessionIssued issued = runTask(auth.refreshSession(QStringLiteral("r")));
  EXPECT_EQ(issued.isNewUser, true);
  ASSERT_TRUE(issued.invite);
  EXPECT_EQ(issued.invite->toString(), QStringLiteral("InviteOutcome(false, expired)"));
  // The trip through dump() and parse() shows that toJson() writes what fromJson() reads,
  // including the optional invite and both times.
  EXPECT_EQ(UserSessionIssued::fromJson(nlohmann::json::parse(issued.toJson().dump())), issued);
  EXPECT_EQ(issued.toJson()["session"]["access_expires_at"], "2025-01-04T19:04:05Z");
}

// The label takes the phone if it is not empty, then the email if that key is present, then the
// user id. An empty email still counts as present, so the third row gives "" while the fourth,
// without the key, gives "u".
TEST_F(AuthEndpointsTest, ProfileDefaultsAndIdentityLabel) {
  struct Case {
    const char* json;
    const char* label;
  };
  // The list type is spelled out because the compiler cannot deduce it from nested braces in a
  // range-for.
  for (const Case& c : std::initializer_list<Case>{
           {R"({"user_id": "u", "phone": "+1", "email": "a@b", "state": "s"})", "+1"},
           {R"({"user_id": "u", "phone": "", "email": "a@b", "state": "s"})", "a@b"},
           {R"({"user_id": "u", "phone": "", "email": "", "state": "s"})", ""},
           {R"({"user_id": "u", "phone": "", "state": "s"})", "u"},
       }) {
    SCOPED_TRACE(c.json);
    const UserProfile user = UserProfile::fromJson(nlohmann::json::parse(c.json));
    EXPECT_EQ(user.identityLabel(), QString::fromUtf8(c.label));
    EXPECT_FALSE(user.googleLinked);
    EXPECT_FALSE(user.hasAvatar());
  }
  // The optional fields are filled in this time. An activated_at that is no valid time does not
  // fail the decoding, unlike the session's expiry times.
  const UserProfile full = UserProfile::fromJson(nlohmann::json::parse(
      R"({"user_id": "u", "phone": "", "state": "s", "google_linked": true,
          "avatar_etag": "e1", "activated_at": "not a time"})"));
  EXPECT_TRUE(full.googleLinked);
  EXPECT_TRUE(full.hasAvatar());
  EXPECT_EQ(full.activatedAt, QStringLiteral("not a time"));  // kept as received
  EXPECT_EQ(UserProfile::fromJson(nlohmann::json::parse(full.toJson().dump())), full);
}

TEST_F(AuthEndpointsTest, FetchAvatar) {
  // The ETag comes as a weak validator, W/"v7", and must be reduced to the bare v7.
  service.respond("GET", QStringLiteral("/api/client/v1/me/avatar"), 200, "\x89PNG-bytes",
                  {{"Content-Type", "image/webp"}, {"ETag", "W/\"v7\""}});
  const auto avatar = runTask(account.fetchAvatar(QStringLiteral("acc")));
  ASSERT_TRUE(avatar);
  EXPECT_EQ(avatar->bytes, QByteArray("\x89PNG-bytes"));
  EXPECT_EQ(avatar->etag, QStringLiteral("v7"));
  EXPECT_EQ(lastRequest().header("authorization"), "Bearer acc");

  // Without an ETag in the prepared answer the avatar is still returned, only with an empty etag.
  service.respond("GET", QStringLiteral("/api/client/v1/me/avatar"), 200, "x");
  EXPECT_EQ(runTask(account.fetchAvatar(QStringLiteral("acc")))->etag, QString());

  // A 404 means there is no avatar: the result is an empty optional and nothing is thrown.
  service.respondJson("GET", QStringLiteral("/api/client/v1/me/avatar"), 404,
                      R"({"error": {"code": "not_found", "message": "none"}})");
  EXPECT_FALSE(runTask(account.fetchAvatar(QStringLiteral("acc"))));

  // A 401 does two things: the call throws, and the client's callback receives the credentials
  // that were refused. The callback is set before the call so that it can see this refusal.
  std::optional<ApiAuth> reported;
  client.setOnUnauthorized([&](const ApiAuth& refused) { reported = refused; });
  service.respondJson("GET", QStringLiteral("/api/client/v1/me/avatar"), 401,
                      R"({"error": {"code": "unauthorized", "message": "no"}})");
  const auto error = failureOf<ApiException>(account.fetchAvatar(QStringLiteral("acc")));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->statusCode(), 401);
  EXPECT_EQ(reported, ApiAuth::access(QStringLiteral("acc")));
}

TEST_F(AuthEndpointsTest, UploadAvatarSendsThePngAndReadsTheProfile) {
  service.respondJson("PUT", QStringLiteral("/api/client/v1/me/avatar"), 200,
                      R"({"user_id": "u", "phone": "", "state": "s", "avatar_etag": "e2"})");
  // The length is given explicitly and counts \x89, P, N, G, \r and \n, six bytes that must arrive
  // unchanged.
  const UserProfile user =
      runTask(account.uploadAvatar(QStringLiteral("acc"), QByteArray("\x89PNG\r\n", 6)));
  EXPECT_EQ(user.avatarEtag, QStringLiteral("e2"));
  EXPECT_EQ(lastRequest().method, "PUT");
  EXPECT_EQ(lastRequest().header("content-type"), "image/png");
  EXPECT_EQ(lastRequest().header("authorization"), "Bearer acc");
  EXPECT_EQ(lastRequest().body, QByteArray("\x89PNG\r\n", 6));

  // The upload is accepted with 200, but a body that is not JSON still fails, since the caller is
  // owed a profile.
  service.respond("PUT", QStringLiteral("/api/client/v1/me/avatar"), 200, "not json");
  const auto error =
      failureOf<ApiException>(account.uploadAvatar(QStringLiteral("acc"), QByteArray("x")));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::decoding);
}

}  // namespace
}  // namespace orvane
