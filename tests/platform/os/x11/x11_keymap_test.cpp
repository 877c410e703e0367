// What the keyboard edge reads from the server's keymap, and a capture that cannot take the
// keyboard.
#include <QProcess>

#include "platform/src/os/x11/x11_keymap.h"
#include "tests/platform/os/x11/x11_hotkey_fixture.h"

// Xlib last: its macros would rename words in the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace orvane::platform::x11_test {
namespace {

// Keys that choose a character level, such as ISO_Level3_Shift and Mode_switch, hold no modifier
// even though they are held down like one. Were they counted as option, AltGr with a letter would
// look like an Alt chord. Meta counts as option, and Hyper as command.
TEST(X11KeymapSymbols, OnlyRealModifierSymbolsHoldAModifier) {
  const struct {
    unsigned long keysym;
    std::optional<ModifierKey> held;
  } cases[] = {
      {XK_Alt_L, ModifierKey::option},
      {XK_Alt_R, ModifierKey::option},
      {XK_Meta_L, ModifierKey::option},
      {XK_Control_R, ModifierKey::control},
      {XK_Shift_L, ModifierKey::shift},
      {XK_Super_R, ModifierKey::command},
      {XK_Hyper_L, ModifierKey::command},
      {XK_ISO_Level3_Shift, std::nullopt},
      {XK_Mode_switch, std::nullopt},
      {XK_ISO_Level5_Shift, std::nullopt},
      {XK_Multi_key, std::nullopt},
      {XK_Caps_Lock, std::nullopt},
      {XK_a, std::nullopt},
  };
  // The expectation does not stop the loop, so one run reports every wrong symbol by its name.
  for (const auto& c : cases)
    EXPECT_EQ(modifierOfKeysym(c.keysym), c.held) << XKeysymToString(c.keysym);
}

class X11KeymapOfLayouts : public X11HotkeyFixture {
 protected:
  // The layout belongs to the server, not to a connection, so a layout left behind would carry
  // over to whatever uses that server next.
  void TearDown() override { setLayout("us"); }

  static void setLayout(const char* layout) {
    QProcess process;
    process.start(QStringLiteral("setxkbmap"),
                  {QStringLiteral("-display"), QString::fromUtf8(server_->display()),
                   QString::fromUtf8(layout)});
    // Waits for the tool to exit, so the new layout is on the server before a caller reads the
    // keymap.
    ASSERT_TRUE(process.waitForFinished());
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  }
};

TEST_F(X11KeymapOfLayouts, TheRightAltKeyHoldsAltOnlyWhereTheLayoutMakesItAlt) {
  // Both keycodes are looked up once, by physical key name, and stay valid through all the layout
  // switches below.
  const unsigned rightAlt = user->keycodeOfKey("RALT");
  const unsigned leftAlt = user->keycodeOfKey("LALT");
  Display* display = XOpenDisplay(server_->display().constData());
  ASSERT_NE(display, nullptr);
  // Switches first and reads afterwards, so each result is a separate snapshot of the layout just
  // set.
  const auto read = [&](const char* layout) {
    setLayout(layout);
    return X11Keymap::read(display);
  };

  const X11Keymap us = read("us");
  EXPECT_EQ(us.heldBy(rightAlt, 0), ModifierKey::option);
  EXPECT_EQ(us.heldBy(leftAlt, 0), ModifierKey::option);
  const X11Keymap german = read("de");
  EXPECT_EQ(german.heldBy(rightAlt, 0), std::nullopt);  // AltGr
  EXPECT_EQ(german.heldBy(leftAlt, 0), ModifierKey::option);
  // The key keeps its code: its tap is still the right-Alt tap.
  EXPECT_EQ(german.virtualCodes.value(rightAlt), 61);
  // A chord with Alt is grabbed with the Alt key's bit, never AltGr's.
  EXPECT_EQ(german.masks.option, unsigned(Mod1Mask));
  EXPECT_EQ(german.masks.command, unsigned(Mod4Mask));
  // X matches the modifiers of a key grab exactly, so a chord needs one grab per lock state. With
  // Caps Lock on, Alt+M arrives as Mod1 and Lock, 0x08 + 0x02 = 0x0A, which a grab for 0x08 alone
  // does not match. The variant 0 is the chord with no lock on.
  EXPECT_EQ(german.masks.lockVariants.first(), 0u);
  EXPECT_TRUE(german.masks.lockVariants.contains(LockMask));

  // With two layouts loaded the answer depends on the group passed in: the right Alt holds option
  // in group 0 (us) and nothing in group 1 (de), while the left Alt holds it in both.
  const X11Keymap pair = read("us,de");
  EXPECT_EQ(pair.heldBy(rightAlt, 0), ModifierKey::option);
  EXPECT_EQ(pair.heldBy(rightAlt, 1), std::nullopt);
  EXPECT_EQ(pair.heldBy(leftAlt, 1), ModifierKey::option);

  // Control on the Caps Lock key holds Control, though the key keeps the Caps Lock code.
  setLayout("us");
  QProcess options;
  options.start(QStringLiteral("setxkbmap"),
                {QStringLiteral("-display"), QString::fromUtf8(server_->display()),
                 QStringLiteral("-option"), QStringLiteral("ctrl:nocaps")});
  ASSERT_TRUE(options.waitForFinished());
  const X11Keymap noCaps = X11Keymap::read(display);
  EXPECT_EQ(noCaps.heldBy(user->keycodeOfKey("CAPS"), 0), ModifierKey::control);
  EXPECT_EQ(noCaps.virtualCodes.value(user->keycodeOfKey("CAPS")), 57);
  // Setting a layout leaves the options in force, so the teardown's switch to "us" would not
  // remove this one; it needs a call of its own.
  QProcess clear;
  clear.start(QStringLiteral("setxkbmap"),
              {QStringLiteral("-display"), QString::fromUtf8(server_->display()),
               QStringLiteral("-option"), QString()});
  ASSERT_TRUE(clear.waitForFinished());
  XCloseDisplay(display);
}

class X11CaptureWithTheKeyboardTaken : public X11HotkeyFixture {};

TEST_F(X11CaptureWithTheKeyboardTaken, TheCancelSaysTheKeyboardIsBusy) {
  OtherClient prompt(server_->display());
  // The keyboard has to be taken before the capture starts, and it stays taken until this client
  // is destroyed at the end of the test.
  ASSERT_TRUE(prompt.holdKeyboard());
  call(QStringLiteral("hotkeyStartCapture"));
  eventually([&] { return !eventsOf<HotkeyCaptureMessage>().isEmpty(); });
  const QList<HotkeyCaptureMessage> messages = eventsOf<HotkeyCaptureMessage>();
  // Exactly one message: a capture that never got the keyboard reports its cancel and no key
  // events.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages.first().event.kind, HotkeyCaptureEventKind::cancelled);
  EXPECT_TRUE(messages.first().event.keyboardBusy);
}

TEST_F(X11CaptureWithTheKeyboardTaken, AnEscapeCancelSaysNothingAboutTheKeyboard) {
  call(QStringLiteral("hotkeyStartCapture"));
  user->tap("Escape");
  // Waits for the cancel itself rather than for the first message, because other capture messages
  // may come before it.
  eventually([&] {
    for (const HotkeyCaptureMessage& message : eventsOf<HotkeyCaptureMessage>()) {
      if (message.event.kind == HotkeyCaptureEventKind::cancelled)
        return true;
    }
    return false;
  });
  EXPECT_FALSE(eventsOf<HotkeyCaptureMessage>().last().event.keyboardBusy);
}

}  // namespace
}  // namespace orvane::platform::x11_test
