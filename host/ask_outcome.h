#pragma once

namespace orvane {

// What asking a running copy to reopen came to.
enum class AskOutcome {
  // It brought its window forward.
  answered,
  // It took the request but did not answer within the time: a copy that is stopped or hung.
  silent,
  // Nobody listens there (no copy, one that does not listen yet, or one that is quitting), or
  // the connection ended without an answer.
  absent,
};

}  // namespace orvane
