/*
 * Lets a test play the system's side of a keyboard tap. The factory's closure records the client
 * and resets the flags, the Tap it returns reads and writes those flags through its owner, and
 * send() and sendPointer() hand events to the recorded client. Destroying the tap forgets the
 * client, after which send() answers pass.
 */
#include "tests/support/platform/fake_keyboard_tap.h"

#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

class FakeKeyboardTaps::Tap final : public KeyboardTap, public InMemoryStandIn {
 public:
  explicit Tap(FakeKeyboardTaps& owner) : owner_(owner) {}
  ~Tap() override {
    owner_.client_ = nullptr;
    owner_.enabled_ = false;
  }

  bool isEnabled() const override { return owner_.enabled_; }
  void enable() override {
    // After lose() this leaves the tap disabled, yet the attempt still counts; only creating a new
    // tap clears the loss.
    owner_.enabled_ = !owner_.lost_;
    ++owner_.enableCount_;
  }
  bool reportsLoss() const override { return reportsLoss_; }

 private:
  FakeKeyboardTaps& owner_;
  const bool reportsLoss_ = owner_.reportsLoss_;
};

KeyboardTapFactory FakeKeyboardTaps::factory() {
  return [this](KeyboardTapClient& client) -> std::unique_ptr<KeyboardTap> {
    if (creationFails_)
      return nullptr;
    client_ = &client;
    enabled_ = true;
    lost_ = false;
    ++createdCount_;
    return std::make_unique<Tap>(*this);
  };
}

KeyEventVerdict FakeKeyboardTaps::send(const KeyEvent& event) {
  // A disabled tap sees nothing but the notice that it was reset.
  if (!client_ || (!enabled_ && event.type != KeyEventType::tapReset))
    return KeyEventVerdict::pass;
  return client_->handleKeyEvent(event);
}

void FakeKeyboardTaps::lose() {
  lost_ = true;
  enabled_ = false;
  if (client_ && reportsLoss_)
    client_->handleKeyEvent(KeyEvent{KeyEventType::tapReset});
}

void FakeKeyboardTaps::sendPointer(const PointerEvent& event) {
  if (client_ && enabled_)
    client_->handlePointerEvent(event);
}

}  // namespace orvane::platform
