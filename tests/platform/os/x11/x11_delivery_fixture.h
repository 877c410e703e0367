#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/src/os/x11/x11_display.h"
#include "platform/src/os/x11/x11_text_delivery.h"
#include "platform/src/plugin/platform_backends.h"
#include "platform/src/services/delivery/queued_text_delivery.h"
#include "tests/platform/os/x11/paste_target_process.h"
#include "tests/support/fake_clock.h"
#include "tests/support/private_x_session.h"
#include "tests/support/required_service.h"

namespace orvane::platform::testing {

inline constexpr qint64 kSettleMs = 120;

inline const TextDeliveryOutcome kDelivered{QStringLiteral("delivered"), QStringLiteral("cgevent")};

// A clock that stands still: the registered chord never expires during the test.
struct InjectedKeys {
  orvane::test::FakeClock clock;
  InjectedKeyRegistry registry{clock};
};

// Delivery on the private X server, pasting into a target process that is in front.
class X11DeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const orvane::testing::PrivateXSession& session = orvane::testing::privateXSession();
    ORVANE_REQUIRE_SERVICE(session.running, session.failure.toStdString());
    display_ = X11Display::open();
    ASSERT_NE(display_, nullptr);
    ASSERT_TRUE(display_->hasXTest());
    keys_ = std::make_shared<InjectedKeys>();
    delivery_ = makeDelivery();
  }

  // A delivery as the plug-in makes one now (it reads the session's kind from the environment).
  std::unique_ptr<QueuedTextDelivery> makeDelivery() {
    return makeX11TextDelivery(display_,
                               std::shared_ptr<InjectedKeyRegistry>(keys_, &keys_->registry),
                               std::make_shared<SystemScheduler>(), isWaylandSession());
  }

  // Starts a target and brings it to the front.
  std::unique_ptr<PasteTargetProcess> startTarget(PasteTargetProcess::Options options = {}) {
    auto target = std::make_unique<PasteTargetProcess>(options);
    EXPECT_TRUE(target->waitForWindow());
    EXPECT_TRUE(target->activate());
    return target;
  }

  std::optional<TextDeliveryOutcome> deliver(const QString& text, qint64 settleMs = kSettleMs) {
    std::optional<TextDeliveryOutcome> outcome;
    TextDeliveryRequest request;
    request.text = text;
    request.settleDelayMs = settleMs;
    delivery_->deliver(request, [&outcome](TextDeliveryOutcome o) { outcome = o; });
    waitFor([&] { return outcome.has_value(); });
    return outcome;
  }

  std::shared_ptr<X11Display> display_;
  std::shared_ptr<InjectedKeys> keys_;
  std::unique_ptr<QueuedTextDelivery> delivery_;
};

}  // namespace orvane::platform::testing
