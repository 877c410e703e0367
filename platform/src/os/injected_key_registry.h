#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <vector>

#include "core/src/util/clock.h"

namespace orvane::platform {

// One key edge as the keyboard observer sees it: an X keycode going down or up.
struct KeyEdge {
  std::uint32_t keycode = 0;
  bool press = false;
  friend bool operator==(const KeyEdge&, const KeyEdge&) = default;
};

// The application's own synthetic keys. Before delivery injects a key sequence (the paste chord,
// the releases of held modifiers) it registers the exact edges here; the shortcut observer asks
// `consume` for every edge it sees, and an edge that continues a registered sequence is the
// application's own, so it is passed on untouched and never fires a shortcut. A sequence that is
// not seen in full before its deadline is forgotten, so a lost injection cannot hide the user's
// real keys for long.
class InjectedKeyRegistry final : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kDeadline{500};

  explicit InjectedKeyRegistry(const Clock& clock) : clock_(clock) {}

  // Registers edges in the order they will be injected. An empty sequence is ignored.
  void registerSequence(std::vector<KeyEdge> edges);

  // True when `edge` is the next expected edge of a registered, unexpired sequence; that edge is
  // then used up. Sequences are matched in registration order.
  bool consume(const KeyEdge& edge);

  // Registered sequences not yet seen in full and not expired.
  std::size_t pendingCount() const;

 signals:
  // Told while `registerSequence` runs, before the caller sends the keys: a keyboard edge lifts
  // its grabs of the keys the sequence presses, so they reach the focused window.
  void sequenceRegistered(const std::vector<orvane::platform::KeyEdge>& edges);

 private:
  struct Pending {
    std::vector<KeyEdge> edges;
    std::size_t next = 0;
    std::chrono::microseconds deadline{};
  };
  void dropExpired() const;

  const Clock& clock_;
  mutable std::vector<Pending> pending_;
};

}  // namespace orvane::platform
