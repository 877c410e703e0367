// The answer controller: questions streamed through the real client from the loopback
// service, and the run rules driven event by event through a manual client.
#include "tests/core/agent/agent_answer_fixture.h"

namespace orvane {
namespace {

using test::AgentAnswerControllerTest;
using test::AgentAnswerServiceTest;
using test::data;
using test::EventScript;
using test::kId;
using test::kRetryId;
using test::ManualAgentClient;
using test::runTask;
using test::serverSentEvent;
using test::waitUntil;
// Takes the answer controller through its runs and checks the answer in memory, the JSON file and
// what is reported or saved. The service tests reply to the real client's HTTP request, the run
// tests hand events straight to the controller's handler, and the loading tests have no client.
// Loading comes first throughout; submit then leaves a pending answer, and the request goes out
// only with startPending. From there events move the answer through streaming to completed, failed
// or cancelled, and an answer that has ended is no longer active.
const QString& kRoute = test::kAgentRoute;

TEST_F(AgentAnswerServiceTest, AQuestionStreamsIntoACompletedAnswerKeptBesideMigratedOnes) {
  // A version 1 entry that was cut off while streaming. Loading lowers the case of its id, moves
  // the question into request.transcript, marks it failed and rewrites the file as version 2. It
  // is not recoverable, unlike a streaming entry of a version 2 file, which carries its whole
  // request.
  writeFile(R"({"version":1,"answers":[{"id":"OLD-1","question":"Old?","status":"streaming",)"
            R"("text":"half","createdAt":"2023-12-01T00:00:00Z",)"
            R"("updatedAt":"2023-12-01T00:00:05Z"}]})");
  runTask(controller->load());
  const AgentAnswer old = answer(QStringLiteral("old-1"));
  EXPECT_EQ(old.status, AnswerStatus::failed);
  EXPECT_EQ(old.errorKey, QStringLiteral("agentInterrupted"));
  EXPECT_FALSE(old.recoverable);
  EXPECT_EQ(old.request.transcript, QStringLiteral("Old?"));
  EXPECT_EQ(file()["version"], 2);

  service.route("POST", kRoute, [](const auto& exchange) {
    test::writeEventStream(
        exchange, {{"started", data(R"("mode":"web")")},
                   {"text_delta", data(R"("delta":"Qt 6.8 ")")},
                   {"source", data(R"("source":{"title":"Blog","url":"https://qt.example/blog"})")},
                   {"completed", data(R"("result":{"mode":"web","text":"Qt 6.8 is out.","sources":)"
                                      R"([{"title":"Blog","url":"https://qt.example/blog"}]})")}});
  });
  runTask(submit());
  EXPECT_EQ(answer().status, AnswerStatus::pending);
  EXPECT_EQ(controller->activeId(), kId);
  EXPECT_TRUE(service.requests().isEmpty()) << "the request waits for startPending";

  controller->startPending();
  runTask(waitUntil([&] { return !completed.isEmpty(); }));
  const AgentAnswer done = answer();
  EXPECT_EQ(done.status, AnswerStatus::completed);
  EXPECT_EQ(done.mode, QStringLiteral("web"));
  // The streamed text was only "Qt 6.8 "; the text of the result replaces it and is not appended.
  EXPECT_EQ(done.text, QStringLiteral("Qt 6.8 is out."));
  // The same source came twice, in its own event and in the result, and is kept once. Its domain
  // is taken from the URL, as neither event names one.
  ASSERT_EQ(done.sources.size(), 1);
  EXPECT_EQ(done.sources[0].domain, QStringLiteral("qt.example"));
  EXPECT_EQ(done.request.utcOffsetMinutes, 60);
  EXPECT_FALSE(controller->hasActiveAnswer());
  EXPECT_EQ(controller->presentedAnswer()->text, QStringLiteral("Qt 6.8 is out."));

  const nlohmann::json stored = file();
  EXPECT_EQ(stored["version"], 2);
  ASSERT_EQ(stored["answers"].size(), 2u);
  EXPECT_EQ(stored["answers"][0]["id"], kId.toStdString());  // newest first
  EXPECT_EQ(stored["answers"][0]["status"], "completed");
  EXPECT_EQ(stored["answers"][0]["request"]["reference_time"], "2025-03-01T08:15:30.000Z");
  EXPECT_EQ(stored["answers"][1]["id"], "old-1");
  // Compares bytes because parsed JSON would hide the key order and the spacing: version comes
  // first, id leads each answer, and the file is a single line.
  EXPECT_TRUE(fileBytes().startsWith(R"({"version":2,"answers":[{"id":")"));
  EXPECT_FALSE(fileBytes().contains('\n'));
}

TEST_F(AgentAnswerServiceTest, RecoverReplaysTheSameRequestWithoutDoublingTheText) {
  runTask(controller->load());
  // Held requests wait until takeHeld hands them out, so the test decides when and how far each
  // reply is written.
  service.hold("POST", kRoute);
  // The coroutine uses the captures of a temporary lambda, which lives to the end of this
  // statement; runTask has to finish the task within it. Only EXPECT macros fit inside, since
  // ASSERT expands to a plain return, which a coroutine does not allow.
  runTask([&]() -> QCoro::Task<void> {
    co_await submit();
    controller->startPending();
    auto first = co_await service.takeHeld();
    // This stream ends after one delta with no completed event, which counts as an interruption
    // that can be recovered.
    test::writeEventStream(first, {{"started", data(R"("mode":"direct")")},
                                   {"text_delta", data(R"("delta":"Hello ")")}});
    co_await waitUntil([&] { return answer().status == AnswerStatus::failed; });
    EXPECT_EQ(answer().errorKey, QStringLiteral("agentInterrupted"));
    EXPECT_TRUE(answer().recoverable);
    EXPECT_EQ(answer().text, QStringLiteral("Hello "));

    co_await controller->retry(kId, true);
    EXPECT_EQ(answer().status, AnswerStatus::pending);
    EXPECT_EQ(answer().text, QStringLiteral("Hello ")) << "kept until the replay starts";
    auto replay = co_await service.takeHeld();
    EXPECT_EQ(replay->request().query, QStringLiteral("replay_only=true"));
    // The same key and body mark the replay as the earlier request, not a new question; only the
    // query differs.
    EXPECT_EQ(replay->request().header("idempotency-key"),
              first->request().header("idempotency-key"));
    EXPECT_EQ(replay->request().body, first->request().body);

    // The service replays the whole answer from its start.
    test::writeEventStream(replay,
                           {{"started", data(R"("mode":"direct")")},
                            {"text_delta", data(R"("delta":"Hello ")")},
                            {"text_delta", data(R"("delta":"world")")}},
                           false);
    // "Hello world" has 11 characters. Had the replay been added to the kept "Hello ", the text
    // would read "Hello Hello world".
    co_await waitUntil([&] { return answer().text.size() >= 11; });
    EXPECT_EQ(answer().text, QStringLiteral("Hello world"));
    // Sent only after the text was checked, because the result's text replaces the streamed one
    // and would hide a doubling.
    replay->writeChunk(
        serverSentEvent("completed", data(R"("result":{"mode":"direct","text":"Hello world"})")));
    replay->endChunked();
    co_await waitUntil([&] { return answer().status == AnswerStatus::completed; });
  }());
  EXPECT_EQ(answer().text, QStringLiteral("Hello world"));
}

TEST_F(AgentAnswerServiceTest, TenDeltasGiveOneDebouncedWrite) {
  runTask(controller->load());
  service.hold("POST", kRoute);
  runTask([&]() -> QCoro::Task<void> {
    co_await submit();
    controller->startPending();
    auto exchange = co_await service.takeHeld();
    EventScript script{{"started", data(R"("mode":"direct")")}};
    for (int i = 0; i < 10; ++i)
      script.append({"text_delta", data(R"("delta":"d)" + QByteArray::number(i) + "\"")});
    // The stream stays open, so the answer is still streaming and no write for a finished answer
    // can mix with the delayed one.
    test::writeEventStream(exchange, script, false);
    co_await waitUntil([&] { return answer().text.endsWith(QStringLiteral("d9")); });
    const QByteArray written = fileBytes();  // written when the run started
    EXPECT_EQ(file()["answers"][0]["text"], "");
    // Ten deltas share one timer. It fires 300 ms on the scheduler's clock: nothing is written at
    // 299, and one more millisecond sets it off.
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    scheduler.advance(Millis(299));
    EXPECT_EQ(fileBytes(), written);
    scheduler.advance(Millis(1));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // The timer has fired by now, but the write may still be under way, so the file is polled for
    // a change.
    co_await waitUntil([&] { return fileBytes() != written; });
    EXPECT_EQ(file()["answers"][0]["text"], "d0d1d2d3d4d5d6d7d8d9");
    EXPECT_EQ(file()["answers"][0]["status"], "streaming");
    exchange->writeChunk(serverSentEvent(
        "completed", data(R"("result":{"mode":"direct","text":"d0d1d2d3d4d5d6d7d8d9"})")));
    exchange->endChunked();
    co_await waitUntil([&] { return !completed.isEmpty(); });
  }());
}

TEST_F(AgentAnswerServiceTest, FailuresBecomeErrorKeys) {
  runTask(controller->load());
  // The second string of an event is shorthand: "DELTA" becomes a text delta and anything else
  // bare data. The loop fills it in because the data carries the id of its own run.
  const struct {
    const char* name;
    int status;  // 200: the events below
    QByteArray body;
    EventScript events;
    const char* key;
    bool recoverable;
  } cases[] = {
      {"failed event", 200, {}, {{"failed", "ID"}}, "agentFailed", false},
      {"format error", 200, {}, {{"ping", "ID"}}, "agentFailed", false},
      {"ended early", 200, {}, {{"text_delta", "DELTA"}}, "agentInterrupted", true},
      {"in progress",
       409,
       R"({"error":{"code":"agent_in_progress"}})",
       {},
       "agentInProgress",
       true},
      {"unavailable",
       503,
       R"({"error":{"code":"agent_unavailable"}})",
       {},
       "agentUnavailable",
       false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own id by adding one digit, 0 to 4 here. An eleventh case would add two
    // digits and make the id too long.
    const QString id = QStringLiteral("00000000-0000-4000-8000-00000000000") + QString::number(n++);
    EventScript events;
    for (const auto& [name, what] : c.events)
      events.append({name, what == "DELTA" ? data(id, R"("delta":"x")") : data(id, {})});
    if (c.status == 200)
      service.route("POST", kRoute, [events](const auto& e) { test::writeEventStream(e, events); });
    else
      service.respondJson("POST", kRoute, c.status, c.body);
    runTask(submit(id));
    controller->startPending();
    runTask(waitUntil([&] { return !controller->hasActiveAnswer(); }));
    EXPECT_EQ(answer(id).status, AnswerStatus::failed);
    EXPECT_EQ(answer(id).errorKey, QString::fromUtf8(c.key));
    EXPECT_EQ(answer(id).recoverable, c.recoverable);
  }
}

// ---- run rules, event by event ----

class AgentAnswerRunTest : public AgentAnswerControllerTest {
 protected:
  ManualAgentClient client;
  // Leaves every test with a started run whose handler is ready to take events. A failed ASSERT
  // here keeps the test body from running, so no test delivers to an empty handler.
  void SetUp() override {
    make(&client);
    runTask(controller->load());
    runTask(submit());
    controller->startPending();
    ASSERT_TRUE(client.handler);
  }
};

TEST_F(AgentAnswerRunTest, CancelIgnoresALateDelta) {
  client.deliver(AgentTextDelta{QStringLiteral("Hel")});
  EXPECT_EQ(answer().status, AnswerStatus::streaming);
  runTask(controller->cancel());
  EXPECT_EQ(answer().status, AnswerStatus::cancelled);
  EXPECT_EQ(answer().errorKey, QStringLiteral("agentCancelled"));
  EXPECT_TRUE(answer().recoverable);
  EXPECT_FALSE(controller->hasActiveAnswer());

  // The fake client still holds the handler after the cancel, so these events do reach the
  // controller, which has to drop them.
  client.deliver(AgentTextDelta{QStringLiteral("lo")});
  client.deliver(
      AgentCompleted{AgentResult{QStringLiteral("direct"), QStringLiteral("Hello"), {}, {}}});
  client.finish.set();
  // Waits for the cancelled run to return before checking, so that a change made while it winds
  // down would be seen too.
  runTask(waitUntil([&] { return client.ended == 1; }));  // the cancelled run has ended
  EXPECT_EQ(answer().status, AnswerStatus::cancelled);
  EXPECT_EQ(answer().text, QStringLiteral("Hel"));
  EXPECT_TRUE(completed.isEmpty());
  EXPECT_EQ(file()["answers"][0]["status"], "cancelled");
}

TEST_F(AgentAnswerRunTest, RetryWithoutRecoverStartsANewRequestFromEmptyText) {
  client.deliver(AgentTextDelta{QStringLiteral("partial")});
  runTask(controller->cancel());
  client.finish.set();
  // The first run is released, then a new latch is put in before the retry; with the old one,
  // already set, the second run would not wait.
  client.finish = AsyncLatch();
  runTask(controller->retry(kId));
  ASSERT_EQ(client.requests.size(), 2);
  // A plain retry asks under a new request id and without replay, whereas a recovery repeats the
  // old request. The answer itself stays under its first id in both.
  EXPECT_EQ(client.requests[1].clientRequestId, kRetryId);
  EXPECT_EQ(client.replays[1], false);
  EXPECT_EQ(answer().id, kId) << "the answer keeps its id";
  EXPECT_EQ(answer().text, QString());
  EXPECT_EQ(answer().status, AnswerStatus::pending);
  client.finish.set();
}

TEST_F(AgentAnswerRunTest, SourcesAreDistinctAndTextIsBounded) {
  for (int i = 0; i < 52; ++i) {
    // The 52 rounds give 51 different URLs, 0 to 50, and the last round repeats 0. The limit is 50
    // sources, so number 50 is dropped without an error.
    const QString url = QStringLiteral("https://s.example/") + QString::number(i % 51);
    client.deliver(AgentSourceFound{AnswerSource{url, url, QStringLiteral("s.example")}});
  }
  EXPECT_EQ(answer().sources.size(), 50);
  // Exactly 131,072 characters are accepted. One more makes the handler throw and leaves the text
  // as it was, unlike a source too many, which is just ignored.
  client.deliver(AgentTextDelta{QString(131'072, u'x')});
  EXPECT_THROW(client.deliver(AgentTextDelta{QStringLiteral("y")}), std::exception);
  EXPECT_EQ(answer().text.size(), 131'072);
  client.finish.set();
}

TEST_F(AgentAnswerRunTest, ANoActionResultRemovesTheAnswer) {
  EXPECT_TRUE(controller->presentedAnswer());
  // A no_action result takes the answer out of memory, off the screen and out of the file, rather
  // than keeping it as completed.
  client.deliver(AgentCompleted{AgentResult{QStringLiteral("no_action"), {}, {}, {}}});
  EXPECT_FALSE(controller->byId(kId));
  EXPECT_FALSE(controller->presentedAnswer());
  EXPECT_EQ(file()["answers"].size(), 0u);
  client.finish.set();
}

TEST_F(AgentAnswerRunTest, ACompletedAnswerIsSavedAsOneEntry) {
  client.deliver(AgentCompleted{
      AgentResult{QStringLiteral("web"),
                  QStringLiteral("Answer"),
                  {AnswerSource{QStringLiteral("Doc"), QStringLiteral("https://d.example/"),
                                QStringLiteral("d.example")}},
                  {}}});
  client.finish.set();
  runTask(controller->saveAsRecord(kId));
  // The second save must not add another entry. The entry refers back to the answer by its id.
  runTask(controller->saveAsRecord(kId));
  ASSERT_EQ(entries.entries.size(), 1);
  EXPECT_EQ(entries.entries[0].text,
            QStringLiteral("What is new?\n\nAnswer\n\n- Doc: https://d.example/"));
  EXPECT_EQ(entries.entries[0].source, QStringLiteral("agentAnswer"));
  EXPECT_EQ(entries.entries[0].reference, kId);
}

TEST_F(AgentAnswerRunTest, ASecondQuestionWhileOneRunsOnlyPresentsTheFirst) {
  // Hidden first, so that the presented id at the end proves the second submit brought the running
  // answer back. The new question is dropped, not queued.
  controller->hide();
  runTask(submit(kRetryId));
  EXPECT_FALSE(controller->byId(kRetryId));
  EXPECT_EQ(controller->presentedId(), kId);
  client.finish.set();
}

// ---- loading ----

TEST_F(AgentAnswerControllerTest, AMissingFileGivesAnEmptyUsableStore) {
  make(nullptr);
  runTask(controller->load());
  EXPECT_EQ(fileBytes(), R"({"version":2,"answers":[]})");
  EXPECT_FALSE(controller->storageError());
}

TEST_F(AgentAnswerControllerTest, AnUnsupportedVersionLeavesTheStoreUnusableAndTheFileAlone) {
  writeFile(R"({"version":3,"answers":[]})");
  make(nullptr);
  runTask(controller->load());
  EXPECT_EQ(controller->storageError(), QStringLiteral("agentStorageFailed"));
  // The error recorded by load makes submit fail too. The file check that follows shows that
  // neither of them wrote over a version this code cannot read.
  const auto failure = test::failureOf<AgentFailure>(submit());
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->errorKey(), QStringLiteral("agentStorageFailed"));
  EXPECT_FALSE(failure->recoverable());
  EXPECT_EQ(fileBytes(), R"({"version":3,"answers":[]})");
}

TEST_F(AgentAnswerControllerTest, AStreamingAnswerComesBackInterruptedAndRecoverable) {
  // The id is in upper case while client_request_id is in lower case, and the answer is still
  // found under kId. Null sources and a null recoverable flag are accepted as well.
  writeFile(R"({"version":2,"answers":[{"id":"0E3A8F62-1B7C-4D2E-9F10-ABCDEF012345",)"
            R"("request":{"client_request_id":"0e3a8f62-1b7c-4d2e-9f10-abcdef012345",)"
            R"("transcript":"Q","reference_time":"2025-03-01T08:15:30.000Z","time_zone":"UTC",)"
            R"("utc_offset_minutes":0,"locale":"en"},"text":"par","mode":"direct",)"
            R"("status":"streaming","sources":null,"errorKey":null,"recoverable":null,)"
            R"("createdAt":"2025-03-01T08:15:30.000Z","updatedAt":"2025-03-01T08:15:31.000Z"}]})");
  make(nullptr);
  runTask(controller->load());
  const AgentAnswer loaded = answer();
  EXPECT_EQ(loaded.status, AnswerStatus::failed);
  EXPECT_EQ(loaded.errorKey, QStringLiteral("agentInterrupted"));
  EXPECT_TRUE(loaded.recoverable);
  EXPECT_EQ(loaded.text, QStringLiteral("par"));
  // Marking the answer as interrupted counts as an update, so it takes the clock's time and not
  // the one in the file.
  EXPECT_EQ(loaded.updatedAt, clock.now());
}

TEST_F(AgentAnswerControllerTest, WithoutAClientTheAnswerFailsAsUnavailable) {
  make(nullptr);
  runTask(controller->load());
  // Submitting works without a client; the failure comes only once startPending tries to run the
  // answer.
  runTask(submit());
  controller->startPending();
  runTask(waitUntil([&] { return !controller->hasActiveAnswer(); }));
  EXPECT_EQ(answer().errorKey, QStringLiteral("agentUnavailable"));
  EXPECT_FALSE(answer().recoverable);
}

}  // namespace
}  // namespace orvane
