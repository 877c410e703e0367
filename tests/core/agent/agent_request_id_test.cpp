// A question asked under an upper-case id: the id goes out and is echoed in lower case.
#include "tests/core/agent/agent_answer_fixture.h"

namespace orvane {
namespace {

using test::AgentAnswerServiceTest;
using test::data;
using test::kId;
using test::runTask;
using test::waitUntil;

TEST_F(AgentAnswerServiceTest, AnUpperCaseIdIsAskedAndAnsweredInLowerCase) {
  runTask(controller->load());
  service.route("POST", test::kAgentRoute, [](const auto& exchange) {
    test::writeEventStream(exchange,
                           {{"started", data(R"("mode":"direct")")},
                            {"completed", data(R"("result":{"mode":"direct","text":"Yes."})")}});
  });
  runTask(controller->submit(kId.toUpper(), QStringLiteral("Is it on?"), test::referenceTime(),
                             QStringLiteral("en-US")));
  controller->startPending();
  runTask(waitUntil([&] { return !controller->hasActiveAnswer(); }));

  const AgentAnswer done = controller->byId(kId).value();
  EXPECT_EQ(done.status, AnswerStatus::completed);
  EXPECT_EQ(done.text, QStringLiteral("Yes."));
  EXPECT_EQ(done.request.clientRequestId, kId);
  ASSERT_EQ(completed.size(), 1);
}

}  // namespace
}  // namespace orvane
