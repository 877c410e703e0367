#pragma once

#include <chrono>
#include <functional>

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

// Two starts a moment apart: the first holds the running-copy lock and the data folder's lock
// before it listens on its reopen socket, so the second may find it holding them with nobody
// answering yet. The second waits for it within a bound, asking again and again, before it tells
// the person that Orvane runs elsewhere. This runs before the application does, while nothing of
// it shows.
namespace starting_copy {

// How long a start waits for a copy that holds a lock but does not answer (yet).
inline constexpr std::chrono::milliseconds kAnswerWait{10000};
// Between two tries while that copy does not listen yet.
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

// Asks through `ask`, which waits at most the time it is given, until it answers or `deadline`
// passed; true when it answered.
bool askUntilAnswered(const std::function<bool(std::chrono::milliseconds left)>& ask,
                      Deadline& deadline);

}  // namespace starting_copy

}  // namespace orvane
