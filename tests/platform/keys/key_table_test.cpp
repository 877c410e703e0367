/*
 * Checks the table that links logical key names, virtual key codes and XKB key names, both against
 * itself and against a keymap built from evdev names. The first two tests go from a code or name
 * out to a keycode and return through codeOfKeycode, which must give the code they started from.
 * The last one fixes single entries and the table's sizes, which a round trip cannot do, since an
 * entry missing from the table is never walked.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "core/src/shortcuts/shortcut_keyspace.h"
#include "platform/src/keys/key_table.h"
#include "platform/src/keys/physical_key.h"
#include "platform/src/keys/xkb_keyboard_layout.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

// Rules, model and layout, with variant and options left empty. Callers check the result for null
// before they use it.
std::unique_ptr<XkbKeyboardLayout> evdevKeymap() {
  return XkbKeyboardLayout::fromNames({"evdev", "pc105", "us", {}, {}});
}

// What the keyboard edge does with a key: keycode, its key name, the code of that name.
std::optional<std::int64_t> codeOfKeycode(const XkbKeyboardLayout& keymap, std::uint32_t keycode) {
  // A keycode without a name gives an empty result, which the callers' comparison with a code
  // reports as a mismatch.
  const auto name = keymap.keyName(keycode);
  return name ? KeyTable::virtualKeyCodeForXkbName(*name) : std::nullopt;
}

TEST(KeyTable, EveryCodeSurvivesTheRoundTripThroughTheEvdevKeymap) {
  const auto keymap = evdevKeymap();
  ASSERT_NE(keymap, nullptr);
  // A set, because rows can share a code: PrintScreen and F13 both have 105.
  QSet<std::int64_t> codes;
  for (const auto& row : KeyTable::rows())
    codes.insert(row.virtualKeyCode);
  codes.remove(key_codes::fn);  // never reaches the X server
  for (const auto code : codes) {
    // For a shared code this yields one name only, so 105 makes the trip as F13. The assertions in
    // this loop stop the test because each following step dereferences the result before it.
    const auto logical = KeyTable::logicalCode(code);
    ASSERT_TRUE(logical) << code;
    const auto key = PhysicalKey::fromLogicalCode(*logical);
    ASSERT_TRUE(key) << logical->toStdString();
    const auto xkbName = KeyTable::xkbName(key->virtualKeyCode);
    ASSERT_TRUE(xkbName) << logical->toStdString();
    const auto keycode = keymap->keycode(*xkbName);
    ASSERT_TRUE(keycode) << xkbName->toStdString();
    EXPECT_EQ(codeOfKeycode(*keymap, *keycode), code) << xkbName->toStdString();
  }
}

TEST(KeyTable, EveryBindableKeyOfTheApplicationCanBeGrabbed) {
  const auto keymap = evdevKeymap();
  ASSERT_NE(keymap, nullptr);
  for (const auto& key : ShortcutKeyspace::legalKeys()) {
    const auto code = KeyTable::virtualKeyCode(key);
    ASSERT_TRUE(code) << key.toStdString();
    // Every key that gives the code exists and comes back as that code.
    const QStringList names = KeyTable::xkbNames(*code);
    // Without this check an empty list would skip the loop below and pass unnoticed.
    ASSERT_FALSE(names.isEmpty()) << key.toStdString();
    // One code can stand for several physical keys, as 105 does for FK13 and PRSC, so testing the
    // first name alone would leave the others unproven.
    for (const auto& name : names) {
      const auto keycode = keymap->keycode(name);
      ASSERT_TRUE(keycode) << name.toStdString();
      EXPECT_EQ(codeOfKeycode(*keymap, *keycode), code) << name.toStdString();
    }
  }
  // The sided modifier keys too, which clean-release chords watch.
  for (const char* name : {"MetaLeft", "MetaRight", "AltLeft", "AltRight", "ShiftLeft",
                           "ShiftRight", "ControlLeft", "ControlRight", "CapsLock"}) {
    const auto code = KeyTable::virtualKeyCode(QString::fromLatin1(name));
    ASSERT_TRUE(code) << name;
    const auto xkbName = KeyTable::xkbName(*code);
    // Only the key's presence in the keymap is checked here, not the way back to its code.
    ASSERT_TRUE(xkbName && keymap->keycode(*xkbName)) << name;
  }
}

TEST(KeyTable, NamesAndCodes) {
  struct Case {
    QString name;
    std::optional<std::int64_t> code;  // any key
    std::optional<std::int64_t> ordinary;
  };
  // Names are case-sensitive, so "keya" finds nothing. KeyA has code 0, which is why a missing key
  // must be an empty optional and not zero. The ordinary look-up leaves out AltRight and Fn but
  // keeps CapsLock.
  const Case cases[] = {
      {"KeyA", 0, 0},
      {"keya", std::nullopt, std::nullopt},
      {"PrintScreen", 105, 105},
      {"F13", 105, 105},
      {"CapsLock", 57, 57},
      {"AltRight", 61, std::nullopt},
      {"Fn", 63, std::nullopt},
      {"F21", 1021, 1021},
      {"F24", 1024, 1024},
      {"F25", std::nullopt, std::nullopt},
      {"IntlBackslash", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyTable::virtualKeyCode(c.name), c.code) << c.name.toStdString();
    EXPECT_EQ(KeyTable::ordinaryVirtualKeyCode(c.name), c.ordinary) << c.name.toStdString();
  }
  // A code shared by two names is named by its function key.
  EXPECT_EQ(KeyTable::logicalCode(105), "F13");
  EXPECT_EQ(KeyTable::logicalCode(107), "F14");
  EXPECT_EQ(KeyTable::logicalCode(113), "F15");
  EXPECT_EQ(KeyTable::logicalCode(57), "CapsLock");
  EXPECT_EQ(KeyTable::logicalCode(63), "Fn");
  EXPECT_EQ(KeyTable::logicalCode(10), std::nullopt);
  EXPECT_EQ(KeyTable::xkbNames(105), (QStringList{"FK13", "PRSC"}));
  // Fn has a code and a logical name but no XKB name, so the round trip above has to leave it out.
  EXPECT_EQ(KeyTable::xkbName(63), std::nullopt);

  // The sizes of the look-ups: 102 ordinary names and F21 to F24; 111 names and 108 codes
  // before F21 to F24.
  int ordinaryNames = 0;
  QSet<QString> names;
  QSet<std::int64_t> namedCodes;
  for (const auto& row : KeyTable::rows()) {
    const QString name =
        QString::fromLatin1(row.logicalCode.data(), static_cast<qsizetype>(row.logicalCode.size()));
    names.insert(name);
    // This counts rows, while the two sets count distinct values, so a repeated row would raise
    // this number alone.
    if (row.role != KeyRole::modifier)
      ++ordinaryNames;
    if (KeyTable::logicalCode(row.virtualKeyCode))
      namedCodes.insert(row.virtualKeyCode);
  }
  EXPECT_EQ(ordinaryNames, 102 + 4);
  EXPECT_EQ(names.size(), 111 + 4);
  // There are three fewer codes than names because 105, 107 and 113 each serve two names.
  EXPECT_EQ(namedCodes.size(), 108 + 4);
}

}  // namespace
}  // namespace orvane::platform
