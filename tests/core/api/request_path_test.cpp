// Identifiers spliced into request paths stay one path segment, whatever they hold.
#include <gtest/gtest.h>

#include <functional>

#include "core/src/api/api_client.h"
#include "core/src/api/api_exception.h"
#include "core/src/api/auth_api.h"
#include "core/src/api/content_collection_api.h"
#include "core/src/api/meeting_transcription_api.h"
#include "core/src/api/upload_api.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/service/loopback_service.h"

namespace orvane {
namespace {

using test::failureOf;
using test::LoopbackService;

// Sends awkward identifiers through an ApiClient to a loopback service and compares the targets
// the service recorded with the encoded ones expected. One test varies the identifier on a single
// endpoint; the other keeps one identifier and varies the endpoint. The order of the members
// matters, since they are built as declared: the clock is given the scheduler, and the client
// needs the service's base URL and the scheduler.
class RequestPathTest : public ::testing::Test {
 protected:
  LoopbackService service;
  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler};
  ApiClient client{QStringLiteral("1"), ClientApiConfig(service.baseUrl()), scheduler};
};

TEST_F(RequestPathTest, AnIdIsSentAsOneEncodedSegment) {
  struct Case {
    QString id;
    QByteArray segment;  // as it appears on the wire; empty: refused before sending
  };
  // The percent sign is itself encoded, so an id that already looks encoded, such as %2F, goes out
  // as %252F and does not decode to a slash. Dots pass as they are inside a longer id, but an id
  // that is just . or .. would be a step in the path, so it is refused like the empty one.
  const Case cases[] = {
      {QStringLiteral("f-1"), "f-1"},
      {QStringLiteral("x/../../devices"), "x%2F..%2F..%2Fdevices"},
      {QStringLiteral("a?b=c"), "a%3Fb%3Dc"},
      {QStringLiteral("a#b"), "a%23b"},
      {QStringLiteral("100%"), "100%25"},
      {QStringLiteral("%2F"), "%252F"},
      {QStringLiteral(".."), {}},
      {QStringLiteral("."), {}},
      {QString(), {}},
  };
  UploadApi uploads(client);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    // Counted anew for each case, because the service's record grows through the loop.
    const qsizetype before = service.requests().size();
    const auto error = failureOf<ApiException>(
        uploads.finalizeUpload(QStringLiteral("dev"), c.id, QStringLiteral("00")));
    ASSERT_TRUE(error);  // the service knows no such upload
    // Both outcomes are an ApiException, so the kind and the unchanged request count are what tell
    // a refusal before sending from a failure after it.
    if (c.segment.isEmpty()) {
      EXPECT_EQ(error->kind(), ApiErrorKind::decoding);
      EXPECT_EQ(service.requests().size(), before);
      continue;
    }
    ASSERT_EQ(service.requests().size(), before + 1);
    EXPECT_EQ(service.requests().last().target,
              "/api/client/v1/uploads/" + c.segment + "/finalize");
  }
}

TEST_F(RequestPathTest, EveryEndpointWithAnIdEncodesIt) {
  const QString id = QStringLiteral("a/b?c");
  AuthApi auth(client);
  ContentCollectionApi content(client);
  MeetingTranscriptionApi meetings(client, clock, MeetingTranscriptionApi::sleepOn(scheduler));
  struct Case {
    const char* name;
    std::function<QCoro::Task<void>()> call;
    QByteArray target;
  };
  // Only the target sent matters here, so a failed call is swallowed; an exception of another type
  // still fails the test. The task is taken by value so that it lives in the coroutine's frame
  // while it is awaited.
  const auto ignore = [](auto task) -> QCoro::Task<void> {
    try {
      co_await task;
    } catch (const ApiException&) {
    }
  };
  const QList<Case> cases{
      {"sign-in code",
       [&] {
         return ignore(auth.verifyChallenge(id, QStringLiteral("i"), {}, QStringLiteral("1")));
       },
       "/api/client/v1/auth/challenges/a%2Fb%3Fc/verify"},
      {"re-authentication code",
       [&] {
         return ignore(auth.verifyReauthChallenge(QStringLiteral("t"), id, QStringLiteral("1")));
       },
       "/api/client/v1/auth/reauthentication-challenges/a%2Fb%3Fc/verify"},
      {"phone binding code",
       [&] {
         return ignore(auth.verifyPhoneBinding(QStringLiteral("t"), id, QStringLiteral("i"),
                                               QStringLiteral("1")));
       },
       "/api/client/v1/me/phone-binding-challenges/a%2Fb%3Fc/verify"},
      {"content text",
       [&] { return ignore(content.addText(QStringLiteral("d"), id, NewContentTextRequest())); },
       "/api/client/v1/content/items/a%2Fb%3Fc/texts"},
      {"meeting job", [&] { return ignore(meetings.fetchJob(QStringLiteral("d"), id)); },
       "/api/client/v1/meetings/transcription-jobs/a%2Fb%3Fc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::runTask(c.call());
    ASSERT_FALSE(service.requests().isEmpty());
    EXPECT_EQ(service.requests().last().target, c.target);
  }
}

}  // namespace
}  // namespace orvane
