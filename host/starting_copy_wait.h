#pragma once

#include <chrono>
#include <functional>

#include "host/ask_outcome.h"

namespace orvane {

// Time as a start that waits for another copy sees it: a monotonic now and a pause of the
// calling thread. The program's form is the steady clock and a sleep; tests give their own.
class WaitClock {
 public:
  virtual ~WaitClock() = default;
  virtual std::chrono::milliseconds now() = 0;
  virtual void pause(std::chrono::milliseconds duration) = 0;
};

class SteadyWaitClock final : public WaitClock {
 public:
  std::chrono::milliseconds now() override;
  void pause(std::chrono::milliseconds duration) override;
};

// A start that finds another copy holding what this one needs (the running-copy lock of its
// session, the data folder's lock) waits for that copy within one bound for the whole start. The
// other copy may be starting a moment earlier (it holds the locks before it listens on its reopen
// socket): asked again and again, it answers once it listens, and comes forward. It may be
// quitting (it no longer listens but holds its locks until its process ends): the locks are tried
// again and again, and the start goes on once they are free. Only past the bound does the start
// tell the person. This runs before the application does, while nothing of it shows.
namespace starting_copy {

// How long a start waits for another copy, in all.
inline constexpr std::chrono::milliseconds kAnswerWait{10000};
// Between two rounds while that copy neither answers nor lets go.
inline constexpr std::chrono::milliseconds kRetryPause{50};

// What is left of a bound on a clock.
class Deadline {
 public:
  Deadline(WaitClock& clock, std::chrono::milliseconds bound)
      : clock_(clock), end_(clock.now() + bound) {}

  std::chrono::milliseconds left() const;
  bool passed() const { return left() <= std::chrono::milliseconds(0); }
  // How long a try may wait: what is left, and at least a moment, so that a try at the bound
  // still takes an answer that is there.
  std::chrono::milliseconds forATry() const;
  // Pauses kRetryPause, or what is left when that is less.
  void pauseBeforeRetry();

 private:
  WaitClock& clock_;
  std::chrono::milliseconds end_;
};

// What a try to take what the other copy holds found.
enum class Take {
  taken,
  held,
  // Held by a copy that no wait can reach (one on another computer).
  hopeless,
};

// How a wait for another copy ended.
struct WaitEnd {
  enum class Kind { answered, taken, hopeless, passed };
  Kind kind = Kind::passed;
  // An ask reached the other copy, which never answered within its time: it does not respond.
  bool unresponsive = false;

  bool operator==(const WaitEnd&) const = default;
};

// Rounds of `take`, then `ask` (given what is left of the bound), a pause between them, until the
// other copy answers, `take` takes what it held or finds it hopeless, or `deadline` passed.
// `unresponsive` starts the wait with what an ask before it found.
WaitEnd waitForOtherCopy(const std::function<Take()>& take,
                         const std::function<AskOutcome(std::chrono::milliseconds left)>& ask,
                         Deadline& deadline, bool unresponsive = false);

}  // namespace starting_copy

}  // namespace orvane
