#include "platform/src/os/x11/x11_text_delivery.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include "platform/src/os/x11/x11_display.h"
#include "tests/platform/os/x11/paste_target_process.h"
#include "tests/support/fake_clock.h"
#include "tests/support/private_x_session.h"
#include "tests/support/qt_printers.h"
#include "tests/support/required_service.h"

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace orvane::platform {
namespace {

using testing::PasteTargetProcess;
using testing::waitFor;

constexpr qint64 kSettleMs = 120;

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
    delivery_ =
        makeX11TextDelivery(display_, std::shared_ptr<InjectedKeyRegistry>(keys_, &keys_->registry),
                            std::make_shared<SystemScheduler>());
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

const TextDeliveryOutcome kDelivered{QStringLiteral("delivered"), QStringLiteral("cgevent")};

struct TextCase {
  const char* name;
  QString text;
};

class X11DeliveryTexts : public X11DeliveryTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(X11DeliveryTexts, AppearExactlyInTheTargetAndStayOnTheClipboard) {
  auto target = startTarget();
  const QString& text = GetParam().text;
  EXPECT_EQ(deliver(text), kDelivered);
  EXPECT_TRUE(waitFor([&] { return target->text() == text; }))
      << "target holds " << target->text().value_or(QStringLiteral("<nothing>")).size()
      << " characters";
  EXPECT_EQ(target->readClipboard(), text);
}

QString largeText() {
  QString text;
  const QString line = QStringLiteral("0123456789 the quick brown fox, 中文 ");
  while (text.toUtf8().size() < 100 * 1024)
    text += line;
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, X11DeliveryTexts,
    ::testing::Values(TextCase{"ascii", QStringLiteral("hello world")},
                      TextCase{"accents_and_chinese", QStringLiteral("héllo 世界")},
                      TextCase{"emoji", QStringLiteral("done 🎉👍🏽")},
                      TextCase{"hundred_kilobytes", largeText()}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(X11DeliveryTest, ATerminalGetsControlShiftV) {
  PasteTargetProcess::Options options;
  options.windowClass = QStringLiteral("XTerm");
  options.terminal = true;
  auto target = startTarget(options);
  EXPECT_EQ(deliver(QStringLiteral("ls -la")), kDelivered);
  EXPECT_TRUE(waitFor([&] { return target->text() == QStringLiteral("ls -la"); }));
}

TEST_F(X11DeliveryTest, TwoDeliveriesCloseTogetherKeepBothTexts) {
  auto target = startTarget();
  std::optional<TextDeliveryOutcome> first;
  std::optional<TextDeliveryOutcome> second;
  TextDeliveryRequest a;
  a.text = QStringLiteral("A");
  a.settleDelayMs = kSettleMs;
  TextDeliveryRequest b = a;
  b.text = QStringLiteral("B");
  delivery_->deliver(a, [&first](TextDeliveryOutcome o) { first = o; });
  QTimer::singleShot(
      50, [&] { delivery_->deliver(b, [&second](TextDeliveryOutcome o) { second = o; }); });
  ASSERT_TRUE(waitFor([&] { return first && second; }));
  EXPECT_EQ(*first, kDelivered);
  EXPECT_EQ(*second, kDelivered);
  EXPECT_TRUE(waitFor([&] { return target->text() == QStringLiteral("AB"); }))
      << target->text().value_or(QString()).toStdString();
}

TEST_F(X11DeliveryTest, AHeldShiftIsReleasedBeforeThePaste) {
  auto target = startTarget();
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XTestFakeKeyEvent(other, XKeysymToKeycode(other, XK_Shift_L), True, CurrentTime);
  XSync(other, False);
  EXPECT_EQ(deliver(QStringLiteral("lower case")), kDelivered);
  EXPECT_TRUE(waitFor([&] { return target->text() == QStringLiteral("lower case"); }));
  EXPECT_FALSE(target->keys().contains(QStringLiteral("V")));
  char keys[32] = {};
  XQueryKeymap(other, keys);
  const KeyCode shift = XKeysymToKeycode(other, XK_Shift_L);
  EXPECT_EQ(keys[shift / 8] & (1 << (shift % 8)), 0) << "Shift is still down";
  XCloseDisplay(other);
}

TEST_F(X11DeliveryTest, AKeyboardGrabOfAnotherClientIsSecureInput) {
  auto target = startTarget();
  Display* prompt = XOpenDisplay(nullptr);
  ASSERT_NE(prompt, nullptr);
  ASSERT_EQ(XGrabKeyboard(prompt, DefaultRootWindow(prompt), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
  XSync(prompt, False);
  EXPECT_EQ(deliver(QStringLiteral("secret")),
            (TextDeliveryOutcome{QStringLiteral("unconfirmed"), QStringLiteral("secure_input")}));
  XUngrabKeyboard(prompt, CurrentTime);
  XCloseDisplay(prompt);
  // The text stays on the clipboard for the user to paste by hand.
  EXPECT_EQ(target->readClipboard(), QStringLiteral("secret"));
  EXPECT_FALSE(target->text().has_value());
}

TEST_F(X11DeliveryTest, TheChordIsRegisteredAsTheApplicationsOwnKeys) {
  auto target = startTarget();
  EXPECT_EQ(deliver(QStringLiteral("x")), kDelivered);
  // Control down, V down, V up, Control up, exactly as sent.
  const KeyEdge controlDown{XKeysymToKeycode(display_->handle(), XK_Control_L), true};
  const KeyEdge vDown{XKeysymToKeycode(display_->handle(), XK_v), true};
  ASSERT_EQ(keys_->registry.pendingCount(), 1u);
  EXPECT_FALSE(keys_->registry.consume(vDown));
  EXPECT_TRUE(keys_->registry.consume(controlDown));
  EXPECT_TRUE(keys_->registry.consume(vDown));
}

TEST_F(X11DeliveryTest, APlainCopyWaitsForAPasteInFlight) {
  auto target = startTarget();
  std::optional<TextDeliveryOutcome> pasted;
  std::optional<bool> copied;
  TextDeliveryRequest request;
  request.text = QStringLiteral("pasted");
  request.settleDelayMs = kSettleMs;
  delivery_->deliver(request, [&pasted](TextDeliveryOutcome o) { pasted = o; });
  delivery_->writeClipboard(QStringLiteral("copied"), [&copied](bool ok) { copied = ok; });
  ASSERT_TRUE(waitFor([&] { return pasted && copied; }));
  EXPECT_TRUE(*copied);
  EXPECT_TRUE(waitFor([&] { return target->text() == QStringLiteral("pasted"); }));
  EXPECT_EQ(target->readClipboard(), QStringLiteral("copied"));
}

}  // namespace
}  // namespace orvane::platform
