/*
 * Checks the function that turns key codes into short labels by running one table of code and
 * label pairs; a failing row is named by its quoted key.
 */
#include "core/src/shortcuts/default_key_label.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(DefaultKeyLabel, NamesKeysByTableThenByShape) {
  struct Case {
    QString key;
    QString label;
  };
  // Spaces around a code are cut before the lookup, and a code that fits neither the table nor a
  // shape comes back unchanged, as KeyAB and Digit10 do.
  const Case cases[] = {
      {"", "Key ?"},
      {"   ", "Key ?"},
      {"Escape", "Esc"},
      {" Escape ", "Esc"},
      {"AltRight", "Right Alt"},
      {"PageDown", "Page Down"},
      {"ArrowLeft", "←"},
      {"Backslash", "\\"},
      {"Backquote", "`"},
      {"NumpadEnter", "Num Enter"},
      {"CapsLock", "Caps Lock"},
      {"KeyQ", "Q"},
      {"Keyq", "Q"},
      {"KeyAB", "KeyAB"},
      {"Digit7", "7"},
      {"Digit10", "Digit10"},
      {"Numpad3", "Num 3"},
      {"Numpad10", "Numpad10"},
      {"F5", "F5"},
      {"F24", "F24"},
      {"IntlBackslash", "IntlBackslash"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(defaultKeyLabel(c.key), c.label) << "key \"" << c.key.toStdString() << '"';
}

}  // namespace
}  // namespace orvane
