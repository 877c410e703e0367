// Feeds arbitrary bytes to the reader of "agent-answers.json" (the voice agent's answers, both
// layouts). What it reads must be written without failure and read back equal, in a canonical
// form.
#include <exception>

#include "core/src/agent/agent_answers_document.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // 2024-06-10T06:13:20Z
  const Instant now{std::chrono::seconds(1'718'000'000)};
  QList<AgentAnswer> answers;
  try {
    answers = agent_answers_document::decode(fuzz::bytesOf(data, size), now);
  } catch (const std::exception&) {
    return 0;  // the controller starts empty
  }
  const QByteArray written = agent_answers_document::encode(answers);
  const QList<AgentAnswer> again = agent_answers_document::decode(written, now);
  FUZZ_REQUIRE(again == answers);
  FUZZ_REQUIRE(agent_answers_document::encode(again) == written);
  return 0;
}
