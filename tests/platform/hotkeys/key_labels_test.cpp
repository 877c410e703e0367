#include <gtest/gtest.h>

#include <QHash>
#include <thread>

#include "platform/src/hotkeys/chord_display.h"
#include "platform/src/hotkeys/key_code_label.h"
#include "platform/src/hotkeys/orvane_key_labels.h"
#include "platform/src/keys/xkb_keyboard_layout.h"
#include "tests/platform/hotkeys/shortcut_test_values.h"

namespace orvane::platform {

// `kinds` is indexed by the variant's alternative, so its order must follow the order of the
// alternatives, and a fifth alternative would need a fifth name. The kind is printed because a
// literal and a localization key could render to the same text.
void PrintTo(const KeyCapLabel& label, std::ostream* os) {
  static const char* const kinds[] = {"literal", "l10n", "modifier", "unresolved"};
  *os << kinds[label.index()] << ' ' << OrvaneKeyLabels::render(label).toStdString();
}

namespace {

using namespace shortcut_test;
using key_cap::Literal;
using key_cap::LocalizationKey;
using key_cap::ModifierSymbol;
using key_cap::Unresolved;

// The check is an EXPECT because a fatal assertion cannot be used in a function that returns a
// value. If compiling fails, the test is marked failed and goes on with a null layout.
std::unique_ptr<XkbKeyboardLayout> layout(const char* name) {
  auto compiled = XkbKeyboardLayout::fromNames({"evdev", "pc105", name, {}, {}});
  EXPECT_NE(compiled, nullptr) << name;
  return compiled;
}

// A layout that types whatever the test puts on a key.
class ScriptedLayout final : public KeyboardLayout {
 public:
  explicit ScriptedLayout(QHash<std::int64_t, QString> texts) : texts_(std::move(texts)) {}
  // A code missing from the table gives nullopt, the answer for a key that types nothing. That
  // differs from a key typing blanks, which gives a string.
  std::optional<QString> typedText(std::int64_t code) const override {
    const auto found = texts_.constFind(code);
    if (found == texts_.cend())
      return std::nullopt;
    return *found;
  }

 private:
  QHash<std::int64_t, QString> texts_;
};

// GoogleTest builds a new fixture for each test, so both layouts are compiled anew and no layout
// state passes between tests.
class KeyLabels : public ::testing::Test {
 protected:
  std::unique_ptr<XkbKeyboardLayout> us_ = layout("us");
  std::unique_ptr<XkbKeyboardLayout> fr_ = layout("fr");
};

// Named keys such as Space, Return and F13 have fixed labels that hold without a layout. For the
// others the layout's text is trimmed and upper-cased, and the code stays unresolved if nothing
// printable is left. Code 0 types "A" on US but "Q" on French.
TEST_F(KeyLabels, KeyCodeLabels) {
  // Code 0 shows both steps: " ä " is trimmed to "ä", then upper-cased to "Ä". Code 4 has a usable
  // letter, yet the format character beside it rejects the whole text.
  const ScriptedLayout scripted({{0, QStringLiteral(" ä ")},
                                 {1, QStringLiteral("ß")},
                                 {2, QStringLiteral("  ")},
                                 {3, QStringLiteral("\u0007")},
                                 {4, QStringLiteral("a\u200e")},
                                 {5, QStringLiteral("\n")}});
  struct Case {
    const char* name;
    std::int64_t code;
    const KeyboardLayout* layout;
    KeyCapLabel expected;
  };
  const Case cases[] = {
      {"Space on US", kSpace, us_.get(), Literal{"Space"}},
      {"Space on French", kSpace, fr_.get(), Literal{"Space"}},
      {"Space without a layout", kSpace, nullptr, Literal{"Space"}},
      {"Return", 36, us_.get(), Literal{"Return"}},
      {"Forward Delete", 117, us_.get(), Literal{"⌦"}},
      {"F13 on PrintScreen's code", 105, us_.get(), Literal{"F13"}},
      {"F21 on its own code", 1021, us_.get(), Literal{"F21"}},
      {"KeyA on US", kA, us_.get(), Literal{"A"}},
      {"KeyA on French", kA, fr_.get(), Literal{"Q"}},
      {"KeyQ on French", 12, fr_.get(), Literal{"A"}},
      {"Digit1 on French", 18, fr_.get(), Literal{"&"}},
      {"Backquote on US", 50, us_.get(), Literal{"`"}},
      {"Insert types nothing", 114, us_.get(), Unresolved{114}},
      {"a code outside the table", 10, us_.get(), Unresolved{10}},
      {"no layout", kA, nullptr, Unresolved{kA}},
      {"negative code", -1, us_.get(), Unresolved{-1}},
      {"code above 65535", 65536, &scripted, Unresolved{65536}},
      {"trimmed and upper-cased", 0, &scripted, Literal{"Ä"}},
      {"upper case may grow", 1, &scripted, Literal{"SS"}},
      {"blank after trimming", 2, &scripted, Unresolved{2}},
      {"a control character", 3, &scripted, Unresolved{3}},
      {"a format character", 4, &scripted, Unresolved{4}},
      {"a line break", 5, &scripted, Unresolved{5}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyCodeLabel::label(c.code, c.layout), c.expected) << c.name;
}

// On a worker thread a letter falls back to its unresolved code although a layout is passed in,
// while Space keeps its name because that needs no layout.
TEST_F(KeyLabels, OffTheMainThreadNoLayoutIsConsulted) {
  KeyCapLabel letter;
  KeyCapLabel space;
  std::thread worker([&] {
    letter = KeyCodeLabel::label(kA, us_.get());
    space = KeyCodeLabel::label(kSpace, us_.get());
  });
  // The join must come before the comparisons: it ends the worker's writes to the two labels,
  // which have no lock.
  worker.join();
  EXPECT_EQ(letter, KeyCapLabel(Unresolved{kA}));
  EXPECT_EQ(space, KeyCapLabel(Literal{"Space"}));
}

// Modifiers come out in a fixed order whatever order they were given in: option and control become
// "⌃⌥". Tokens use the layout's letter, the diagnostic uses the key's name, so the same chord
// gives `Literal{"K"}` and "KeyK".
TEST_F(KeyLabels, ChordTokensAndDiagnostics) {
  using Tokens = QList<KeyCapLabel>;
  struct Case {
    Chord chord;
    Tokens tokens;
    QString diagnostic;
  };
  const Case cases[] = {
      {Chord::fnAlone(), {ModifierSymbol{M::fn}}, "Fn"},
      {Chord::fnShift(), {ModifierSymbol{M::fn}, ModifierSymbol{M::shift}}, "Fn⇧"},
      {Chord::fnSpace(), {ModifierSymbol{M::fn}, Literal{"Space"}}, "FnSpace"},
      {Chord::optionSpace(), {ModifierSymbol{M::option}, Literal{"Space"}}, "⌥Space"},
      {Chord::optionShiftSpace(),
       {ModifierSymbol{M::option}, ModifierSymbol{M::shift}, Literal{"Space"}},
       "⌥⇧Space"},
      {keyed(kK, {M::option, M::control}),
       {ModifierSymbol{M::control}, ModifierSymbol{M::option}, Literal{"K"}},
       "⌃⌥KeyK"},
      {keyed(10, {M::command}), {ModifierSymbol{M::command}, Unresolved{10}}, "⌘key10"},
      {keyed(105, {M::command}), {ModifierSymbol{M::command}, Literal{"F13"}}, "⌘F13"},
      {Chord::modifierCombo({M::option, M::control}),
       {ModifierSymbol{M::control}, ModifierSymbol{M::option}},
       "⌃⌥"},
      {Chord::singleModifier(kRightOption), {LocalizationKey{"keyRightOption"}}, "rightOption"},
      {Chord::singleModifier(kCapsLock), {Unresolved{kCapsLock}}, "key57"},
  };
  for (const auto& c : cases) {
    const auto name = ::testing::PrintToString(c.chord);
    EXPECT_EQ(ChordDisplay::displayTokens(c.chord, us_.get()), c.tokens) << name;
    EXPECT_EQ(ChordDisplay::diagnosticDescription(c.chord), c.diagnostic) << name;
  }
  // The same code 0 is displayed as "Q" here because the layout is an argument of the call. The
  // parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(ChordDisplay::displayTokens(keyed(kA, {M::command}), fr_.get()),
            (Tokens{ModifierSymbol{M::command}, Literal{"Q"}}));

  EXPECT_EQ(ChordDisplay::diagnosticLabel({Chord::fnAlone(), TriggerMode::toggle}), "Fn (toggle)");
  EXPECT_EQ(ChordDisplay::diagnosticLabel({Chord::optionSpace(), TriggerMode::hold}),
            "⌥Space (hold)");
  // Without a chord the trigger mode is left out as well.
  EXPECT_EQ(ChordDisplay::diagnosticLabel({std::nullopt, TriggerMode::hold}), "off");
}

// Names are trimmed and matched by exact case; an unknown one such as "keya" comes back as it is,
// a blank one as "Key ?". A known name goes through its code: "Insert" is 114, types nothing and
// ends as "Key 114".
TEST_F(KeyLabels, PlainTextLabelsOfKeyNames) {
  struct Case {
    QString name;
    const KeyboardLayout* layout;
    QString label;
  };
  const Case cases[] = {
      {" KeyA\n", us_.get(), "A"},
      {"KeyA", fr_.get(), "Q"},
      {"", us_.get(), "Key ?"},
      {" \t", us_.get(), "Key ?"},
      {"AltRight", us_.get(), "AltRight"},
      {"Fn", us_.get(), "Fn"},
      {" NoSuchKey ", us_.get(), "NoSuchKey"},
      {"keya", us_.get(), "keya"},
      {"F5", us_.get(), "F5"},
      {"F24", us_.get(), "F24"},
      {"PrintScreen", us_.get(), "F13"},
      {"Insert", us_.get(), "Key 114"},
      {"KeyA", nullptr, "Key 0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OrvaneKeyLabels::label(c.name, c.layout), c.label) << c.name.toStdString();

  EXPECT_EQ(OrvaneKeyLabels::render(Literal{"K"}), "K");
  // Rendering does not translate; a localization key comes out as the key itself.
  EXPECT_EQ(OrvaneKeyLabels::render(LocalizationKey{"keyLeftShift"}), "keyLeftShift");
  EXPECT_EQ(OrvaneKeyLabels::render(ModifierSymbol{M::command}), "⌘");
  EXPECT_EQ(OrvaneKeyLabels::render(Unresolved{57}), "Key 57");
}

}  // namespace
}  // namespace orvane::platform
