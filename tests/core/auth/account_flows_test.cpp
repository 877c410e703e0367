// The account flows of a signed-in session over the loopback service: what each sends and what
// it leaves in the session.
#include "tests/core/auth/session_fixture.h"
#include "tests/support/failure_of.h"

namespace orvane::test {
namespace {

// The test expects the bearer token on paths that start with kMe or kReauth. kBinding is covered
// by the kMe prefix, while kReauth lies under /auth and has to be matched on its own.
const QString kMe = QStringLiteral("/api/client/v1/me");
const QString kReauth = QStringLiteral("/api/client/v1/auth/reauthentication-challenges");
const QString kBinding = QStringLiteral("/api/client/v1/me/phone-binding-challenges");

// Splices `members` in behind the three fixed fields and supplies the comma itself, so callers
// pass bare pairs: `"display_name": "Ada"` gives `..., "state": "active", "display_name": "Ada"}`.
// With empty members the object closes right after the state, with no dangling comma.
QByteArray userJson(const QByteArray& members) {
  return R"({"user_id": "u-1", "phone": "+8613800000000", "state": "active")" +
         (members.isEmpty() ? QByteArray() : ", " + members) + "}";
}

// The id is pasted in unescaped, so it must not hold quotes or backslashes. The flows expect the
// same id again in the path of the verify request, such as /re-1/verify.
QByteArray challengeJson(const char* id) {
  return QByteArray(R"({"challenge_id": ")") + id +
         R"(", "expires_in_ms": 300000, "resend_after_ms": 60000})";
}

// A body that is empty or not JSON makes parse throw, which GoogleTest reports as a failure of the
// running test.
nlohmann::json jsonBody(const RecordedRequest& request) {
  return nlohmann::json::parse(request.body.toStdString());
}

// What a flow reaches of the fixture.
struct FlowSession {
  // These are references into the fixture, so a FlowSession is valid only as long as the test that
  // made it.
  SessionManager& manager;
  LoopbackService& service;
  FakeSecureStore& store;

  // Looked up anew on each call, so a check has to read it before it causes another request. There
  // must be at least one recorded request, since last() on an empty list is undefined.
  const RecordedRequest& last() const { return service.requests().last(); }
};

// Lets a call that returns a value serve as a flow's `run`, which must be a Task<void>. The value
// is dropped, but an exception still passes through co_await and reaches the test. The task is
// taken by value so that the coroutine's own frame keeps it alive while it is awaited.
template <typename T>
QCoro::Task<void> discard(QCoro::Task<T> task) {
  co_await task;
}

// One row of the table below. The test signs in, calls `script` to set the service's answers, runs
// `run` to its end, compares the requests with `sent` and last calls `check` on what is left. The
// rows are built before any fixture exists, so their functions capture nothing and get the service
// and the session as arguments.
struct AccountFlow {
  const char* name;
  std::function<void(LoopbackService&)> script;
  std::function<QCoro::Task<void>(FlowSession&)> run;
  // The requests the flow sends after the sign-in: method and path.
  QList<std::pair<QByteArray, QString>> sent;
  std::function<void(FlowSession&)> check;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside AccountFlow.
// Without it, a failing parameter would be printed as raw bytes.
void PrintTo(const AccountFlow& flow, std::ostream* out) {
  *out << flow.name;
}

// The order matters: the verify call is given only the code, so the manager must remember the
// challenge from the start call. The expected path /re-1/verify shows that it did.
QCoro::Task<void> reauthenticate(SessionManager& manager) {
  co_await manager.startReauth();
  co_await manager.verifyReauth(QStringLiteral("654321"));
}

QCoro::Task<void> bindPhone(SessionManager& manager) {
  const LoginChallengeIssued challenge =
      co_await manager.startPhoneBinding(QStringLiteral("+8613911112222"));
  // The id is returned to the caller too, yet it is not handed to the verify call, which relies on
  // the one the manager kept.
  EXPECT_EQ(challenge.challengeId, QStringLiteral("pb-1"));
  co_await manager.verifyPhoneBinding(QStringLiteral("111111"));
}

QCoro::Task<void> cancelBinding(SessionManager& manager, LoopbackService& service) {
  // Holding the answer back opens a gap between request and response, so that the cancel is sure
  // to fall into it.
  service.hold("POST", kBinding);
  // Not awaited yet: a QCoro task starts running when it is called, and awaiting it here would
  // never end, because the answer is still held.
  auto started =
      awaitFailure<ApiException>(manager.startPhoneBinding(QStringLiteral("+8613911112222")));
  // Waits until the request has reached the service, so the cancel meets a binding that is really
  // under way.
  auto held = co_await service.takeHeld();
  manager.cancelPhoneBinding();
  // The service still answers with a good challenge after the cancel. The manager has to turn it
  // into a cancelled failure and not keep pb-1.
  held->respondJson(200, challengeJson("pb-1"));
  const std::optional<ApiException> cancelled = co_await started;
  EXPECT_TRUE(cancelled && cancelled->cancelled()) << "a cancelled binding gives no challenge";
  // With no challenge kept, the verify must fail before it sends anything; the flow's `sent` list
  // therefore holds just the one POST.
  const auto verify =
      co_await awaitFailure<ApiException>(manager.verifyPhoneBinding(QStringLiteral("111111")));
  EXPECT_TRUE(verify && verify->kind() == ApiErrorKind::notSignedIn);
}

QCoro::Task<void> inviteCodes(SessionManager& manager) {
  // The code is not taken from this call; the flow's check reads it from the session state.
  co_await manager.loadMyInviteCode();
  const InviteValidateResult result = co_await manager.validateInviteCode(QStringLiteral("XYZ"));
  EXPECT_TRUE(result.valid);
}

class AccountFlowTest : public SessionFixture, public ::testing::WithParamInterface<AccountFlow> {};

TEST_P(AccountFlowTest, SendsItsRequestsAndUpdatesTheSession) {
  const AccountFlow& flow = GetParam();
  signIn();
  // Taken after the sign-in, so that the sign-in's own requests stay out of the comparison: with n
  // recorded so far, the loop starts at index n.
  const qsizetype before = service.requests().size();
  flow.script(service);
  FlowSession session{*manager, service, store};
  runTask(flow.run(session));

  QList<std::pair<QByteArray, QString>> sent;
  for (qsizetype i = before; i < service.requests().size(); ++i) {
    const RecordedRequest& request = service.requests()[i];
    sent.append({request.method, request.path});
    // The invite paths begin with /api/client/v1/invite and match neither prefix, so their header
    // is not checked here.
    if (request.path.startsWith(QStringLiteral("/api/client/v1/me")) ||
        request.path.startsWith(kReauth)) {
      EXPECT_EQ(request.header("authorization"), "Bearer acc-1") << request.path.toStdString();
    }
  }
  // Compares number, order and content, so an extra, missing or swapped request fails the flow.
  EXPECT_EQ(sent, flow.sent);
  flow.check(session);
}

INSTANTIATE_TEST_SUITE_P(
    Flows, AccountFlowTest,
    ::testing::Values(
        AccountFlow{"reauthentication",
                    [](LoopbackService& s) {
                      // The id re-1 links the two answers: the second is scripted under the path
                      // that the manager must build from the first.
                      s.respondJson("POST", kReauth, 200, challengeJson("re-1"));
                      s.respondJson("POST", kReauth + QStringLiteral("/re-1/verify"), 200,
                                    R"({"reauthenticated_at": "2025-03-01T08:00:00Z"})");
                    },
                    [](FlowSession& s) { return reauthenticate(s.manager); },
                    {{"POST", kReauth}, {"POST", kReauth + QStringLiteral("/re-1/verify")}},
                    [](FlowSession& s) {
                      EXPECT_EQ(jsonBody(s.last())["otp"], "654321");
                      // The challenge is used up.
                      const auto again =
                          failureOf<ApiException>(s.manager.verifyReauth(QStringLiteral("654321")));
                      EXPECT_TRUE(again && again->kind() == ApiErrorKind::notSignedIn);
                    }},
        AccountFlow{"phone binding",
                    [](LoopbackService& s) {
                      s.respondJson("POST", kBinding, 200, challengeJson("pb-1"));
                      // userJson already writes the sign-in's phone, so that pair is cut out, with
                      // its comma, to leave a single "phone" key: `{"user_id": "u-1", "state":
                      // "active", "phone": "+8613911112222"}`.
                      s.respondJson("POST", kBinding + QStringLiteral("/pb-1/verify"), 200,
                                    userJson(R"("phone": "+8613911112222")")
                                        .replace(R"("phone": "+8613800000000", )", ""));
                    },
                    [](FlowSession& s) { return bindPhone(s.manager); },
                    {{"POST", kBinding}, {"POST", kBinding + QStringLiteral("/pb-1/verify")}},
                    [](FlowSession& s) {
                      EXPECT_EQ(s.manager.state().user->phone, QStringLiteral("+8613911112222"));
                      EXPECT_EQ(jsonBody(s.last())["otp"], "111111");
                    }},
        AccountFlow{"phone binding cancelled",
                    [](LoopbackService&) {},
                    [](FlowSession& s) { return cancelBinding(s.manager, s.service); },
                    {{"POST", kBinding}},
                    [](FlowSession& s) {
                      EXPECT_EQ(s.manager.state().user->phone, QStringLiteral("+8613800000000"));
                    }},
        AccountFlow{"display name",
                    [](LoopbackService& s) {
                      s.respondJson("PATCH", kMe, 200, userJson(R"("display_name": "Ada")"));
                    },
                    [](FlowSession& s) {
                      return discard(s.manager.updateDisplayName(QStringLiteral("Ada")));
                    },
                    {{"PATCH", kMe}},
                    [](FlowSession& s) {
                      // Compares the whole object, so any further field in the PATCH body would
                      // fail, unlike the checks of a single key in other flows.
                      EXPECT_EQ(jsonBody(s.last()),
                                nlohmann::json::parse(R"({"display_name": "Ada"})"));
                      EXPECT_EQ(s.manager.state().user->displayName, QStringLiteral("Ada"));
                    }},
        AccountFlow{"avatar upload",
                    [](LoopbackService& s) {
                      s.respondJson("PUT", kAvatarPath, 200, userJson(R"("avatar_etag": "e1")"));
                    },
                    [](FlowSession& s) {
                      // The escape ends after 89 because P is no hex digit, so the data starts
                      // with the byte 0x89 followed by "PNG". No content type is passed in; the
                      // check expects the request to carry image/png all the same.
                      return discard(s.manager.uploadAvatar(QByteArray("\x89PNG-bytes")));
                    },
                    {{"PUT", kAvatarPath}},
                    [](FlowSession& s) {
                      // The byte 0x89 is not valid UTF-8 here, so a detour through text on the way
                      // to the service would show up as a difference.
                      EXPECT_EQ(s.last().body, QByteArray("\x89PNG-bytes"));
                      EXPECT_EQ(s.last().header("content-type"), "image/png");
                      EXPECT_EQ(s.manager.state().user->avatarEtag, QStringLiteral("e1"));
                    }},
        AccountFlow{
            "avatar delete",
            [](LoopbackService& s) { s.respondJson("DELETE", kAvatarPath, 200, userJson({})); },
            [](FlowSession& s) { return discard(s.manager.deleteAvatar()); },
            {{"DELETE", kAvatarPath}},
            [](FlowSession& s) { EXPECT_FALSE(s.manager.state().user->avatarEtag.has_value()); }},
        AccountFlow{"deletion request",
                    [](LoopbackService& s) {
                      s.respondJson("POST", kMe + QStringLiteral("/deletion-requests"), 202,
                                    R"({"deletion_request_id": "dr-1", "state": "pending"})");
                    },
                    [](FlowSession& s) { return discard(s.manager.createDeletionRequest()); },
                    {{"POST", kMe + QStringLiteral("/deletion-requests")}},
                    [](FlowSession& s) {
                      // The accepted request also ends the session: the refresh token and the
                      // device credential must both be gone from the store.
                      EXPECT_FALSE(s.manager.isSignedIn());
                      EXPECT_FALSE(s.store.values.contains(keychain_items::kRefreshToken));
                      EXPECT_FALSE(s.store.values.contains(keychain_items::kDeviceCredential));
                      // The next registration is a new device.
                      QString registered;
                      // Runs through to the end without a break, so the id of the latest
                      // registration is the one that remains.
                      for (const RecordedRequest& request : s.service.requests())
                        if (request.path == kDevicesPath)
                          registered = QString::fromStdString(
                              jsonBody(request)["client_device_id"].get<std::string>());
                      EXPECT_NE(s.manager.deviceRegistration().clientDeviceId, registered);
                    }},
        AccountFlow{"invite codes",
                    [](LoopbackService& s) {
                      s.respondJson("GET", QStringLiteral("/api/client/v1/invite/me"), 200,
                                    R"({"code": "ABC123"})");
                      s.respondJson("POST", QStringLiteral("/api/client/v1/invite-codes/validate"),
                                    200, R"({"valid": true})");
                    },
                    [](FlowSession& s) { return inviteCodes(s.manager); },
                    {{"GET", QStringLiteral("/api/client/v1/invite/me")},
                     {"POST", QStringLiteral("/api/client/v1/invite-codes/validate")}},
                    [](FlowSession& s) {
                      EXPECT_EQ(s.manager.state().myInviteCode, QStringLiteral("ABC123"));
                      EXPECT_EQ(jsonBody(s.last())["code"], "XYZ");
                    }}),
    [](const ::testing::TestParamInfo<AccountFlow>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, and they must be
      // unique: "phone binding cancelled" becomes phone_binding_cancelled.
      QString name = QString::fromLatin1(info.param.name);
      name.replace(u' ', u'_');
      return name.toStdString();
    });

}  // namespace
}  // namespace orvane::test
