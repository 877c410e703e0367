/*
 * Sends texts through the X11 delivery into a paste target started by the fixture, then checks
 * what the target shows and, in some tests, what the clipboard holds. An outcome of delivered does
 * not mean the target has already shown the text, so each check of the target's text polls with
 * waitFor. The other tests cover overlapping requests, a Shift key held down beforehand, and the
 * record of the sent key chord.
 */
#include "platform/src/os/x11/x11_text_delivery.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include "platform/src/os/x11/x11_display.h"
#include "tests/platform/os/x11/x11_delivery_fixture.h"
#include "tests/support/qt_printers.h"

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace orvane::platform {
namespace {

using testing::kDelivered;
using testing::kSettleMs;
using testing::PasteTargetProcess;
using testing::waitFor;
using testing::X11DeliveryTest;

struct TextCase {
  // Used as the suffix of the test's name, so it must be unique in the list and a valid name for
  // googletest, without spaces or dashes.
  const char* name;
  QString text;
};

class X11DeliveryTexts : public X11DeliveryTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(X11DeliveryTexts, AppearExactlyInTheTargetAndStayOnTheClipboard) {
  auto target = startTarget();
  const QString& text = GetParam().text;
  EXPECT_EQ(deliver(text), kDelivered);
  // On failure this prints the length instead of the text, which can be 100 KB long.
  EXPECT_TRUE(waitFor([&] { return target->text() == text; }))
      << "target holds " << target->text().value_or(QStringLiteral("<nothing>")).size()
      << " characters";
  EXPECT_EQ(target->readClipboard(), text);
}

// The limit is in UTF-8 bytes, not in QString's UTF-16 units. One line is 35 units but 39 bytes,
// so the loop stops after 2626 lines, at 102414 bytes.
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
  // The second request is made from the event loop, while the wait below is running.
  QTimer::singleShot(
      50, [&] { delivery_->deliver(b, [&second](TextDeliveryOutcome o) { second = o; }); });
  ASSERT_TRUE(waitFor([&] { return first && second; }));
  EXPECT_EQ(*first, kDelivered);
  EXPECT_EQ(*second, kDelivered);
  // "AB" shows both the order and that B did not replace A before the target had read it.
  EXPECT_TRUE(waitFor([&] { return target->text() == QStringLiteral("AB"); }))
      << target->text().value_or(QString()).toStdString();
}

TEST_F(X11DeliveryTest, AHeldShiftIsReleasedBeforeThePaste) {
  auto target = startTarget();
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XTestFakeKeyEvent(other, XKeysymToKeycode(other, XK_Shift_L), True, CurrentTime);
  // XSync waits until the server has handled the key press. Without it the event could still sit
  // in this connection's buffer when the delivery starts.
  XSync(other, False);
  EXPECT_EQ(deliver(QStringLiteral("lower case")), kDelivered);
  EXPECT_TRUE(waitFor([&] { return target->text() == QStringLiteral("lower case"); }));
  // With Shift still down, the chord's V would reach the target as a capital.
  EXPECT_FALSE(target->keys().contains(QStringLiteral("V")));
  char keys[32] = {};
  // The server keeps one key map for all clients: 32 bytes with one bit per keycode. Keycode 50,
  // for example, is bit 2 of byte 6.
  XQueryKeymap(other, keys);
  const KeyCode shift = XKeysymToKeycode(other, XK_Shift_L);
  EXPECT_EQ(keys[shift / 8] & (1 << (shift % 8)), 0) << "Shift is still down";
  XCloseDisplay(other);
}

TEST_F(X11DeliveryTest, TheChordIsRegisteredAsTheApplicationsOwnKeys) {
  auto target = startTarget();
  EXPECT_EQ(deliver(QStringLiteral("x")), kDelivered);
  // Control down, V down, V up, Control up, exactly as sent.
  const KeyEdge controlDown{XKeysymToKeycode(display_->handle(), XK_Control_L), true};
  const KeyEdge vDown{XKeysymToKeycode(display_->handle(), XK_v), true};
  ASSERT_EQ(keys_->registry.pendingCount(), 1u);
  // V down is refused while Control down is the next expected edge, and the refusal must leave the
  // chord intact for the two calls below.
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
  // Asked for while the paste is under way. If this write overtook it, the target would receive
  // "copied".
  delivery_->writeClipboard(QStringLiteral("copied"), [&copied](bool ok) { copied = ok; });
  ASSERT_TRUE(waitFor([&] { return pasted && copied; }));
  EXPECT_TRUE(*copied);
  EXPECT_TRUE(waitFor([&] { return target->text() == QStringLiteral("pasted"); }));
  EXPECT_EQ(target->readClipboard(), QStringLiteral("copied"));
}

}  // namespace
}  // namespace orvane::platform
