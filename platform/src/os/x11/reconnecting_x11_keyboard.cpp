/*
 * Hands out taps and grabs from one lazily opened edge and decides when that edge may be replaced.
 * Taps are wrapped so that they count themselves in liveTaps_, and edge() opens a new connection
 * only while that count is zero, because a tap keeps a reference to its edge. Taps must be gone
 * before this object, since they use both its counter and its edge.
 */
#include "platform/src/os/x11/reconnecting_x11_keyboard.h"

#include "platform/src/os/injected_key_registry.h"
#include "platform/src/os/x11/x11_keyboard_edge.h"

namespace orvane::platform {

namespace {

// Keeps the count of taps alive so that the edge is never replaced under one of them.
class CountedTap final : public KeyboardTap {
 public:
  CountedTap(std::unique_ptr<KeyboardTap> inner, int& live)
      : inner_(std::move(inner)), live_(live) {
    ++live_;
  }
  ~CountedTap() override {
    // The inner tap detaches from the edge in its destructor, so it goes first, while the count
    // still pins that edge.
    inner_.reset();
    --live_;
  }
  bool isEnabled() const override { return inner_->isEnabled(); }
  void enable() override { inner_->enable(); }
  bool reportsLoss() const override { return inner_->reportsLoss(); }

 private:
  std::unique_ptr<KeyboardTap> inner_;
  int& live_;
};

}  // namespace

ReconnectingX11Keyboard::ReconnectingX11Keyboard(QByteArray displayName,
                                                 std::shared_ptr<InjectedKeyRegistry> injected)
    : displayName_(std::move(displayName)), injected_(std::move(injected)) {}

ReconnectingX11Keyboard::~ReconnectingX11Keyboard() = default;

X11KeyboardEdge* ReconnectingX11Keyboard::edge() {
  // A lost edge with a live tap is returned as it is and refuses the request itself. A replacement
  // holds no chords until grabChords is called again.
  if ((!edge_ || !edge_->isConnected()) && liveTaps_ == 0)
    edge_ = X11KeyboardEdge::open(displayName_, injected_.get());
  return edge_.get();
}

KeyboardTapFactory ReconnectingX11Keyboard::tapFactory() {
  return [this](KeyboardTapClient& client) -> std::unique_ptr<KeyboardTap> {
    X11KeyboardEdge* current = edge();
    if (current == nullptr)
      return nullptr;
    std::unique_ptr<KeyboardTap> tap = current->tapFactory()(client);
    if (!tap)
      return nullptr;
    return std::make_unique<CountedTap>(std::move(tap), liveTaps_);
  };
}

QList<ChordGrabResult> ReconnectingX11Keyboard::grabChords(const QList<Chord>& chords) {
  if (X11KeyboardEdge* current = edge())
    return current->grabChords(chords);
  return QList<ChordGrabResult>(chords.size(), ChordGrabResult::unavailable);
}

void ReconnectingX11Keyboard::releaseChords() {
  // Releasing never opens a connection: without an edge there is nothing to give back.
  if (edge_)
    edge_->releaseChords();
}

bool ReconnectingX11Keyboard::grabKeyboard() {
  X11KeyboardEdge* current = edge();
  return current != nullptr && current->grabKeyboard();
}

void ReconnectingX11Keyboard::releaseKeyboard() {
  if (edge_)
    edge_->releaseKeyboard();
}

}  // namespace orvane::platform
