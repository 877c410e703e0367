/*
 * Finds the label drawn on the key cap of a key code. label() tries the fixed table of named keys
 * first, then the text that the keyboard layout types for the key, and otherwise returns an
 * unresolved token that carries the code. The table is built on first use and shared by later
 * calls.
 */
#include "platform/src/hotkeys/key_code_label.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

#include "platform/src/keys/keyboard_layout.h"

namespace orvane::platform {
namespace {

constexpr std::int64_t kLargestKeyCode = 65535;

QHash<std::int64_t, QString> buildSpecialKeys() {
  QHash<std::int64_t, QString> names{
      {36, QStringLiteral("Return")}, {48, QStringLiteral("Tab")},   {49, QStringLiteral("Space")},
      {51, QStringLiteral("⌫")},      {53, QStringLiteral("Esc")},   {76, QStringLiteral("⌤")},
      {71, QStringLiteral("Clear")},  {117, QStringLiteral("⌦")},    {115, QStringLiteral("Home")},
      {119, QStringLiteral("End")},   {116, QStringLiteral("PgUp")}, {121, QStringLiteral("PgDn")},
      {123, QStringLiteral("←")},     {124, QStringLiteral("→")},    {125, QStringLiteral("↓")},
      {126, QStringLiteral("↑")},
  };
  // The function keys by their codes: F1 to F20, then F21 to F24 on the codes of our own.
  const std::int64_t functionKeys[] = {122, 120, 99,  118, 96, 97, 98, 100, 101,  109,  103,  111,
                                       105, 107, 113, 106, 64, 79, 80, 90,  1021, 1022, 1023, 1024};
  // The position in the list gives the number: 122 comes first and becomes F1, 1024 comes last and
  // becomes F24. Inserting or moving a code renames the keys after it.
  int number = 1;
  for (const auto code : functionKeys)
    names.insert(code, QStringLiteral("F%1").arg(number++));
  return names;
}

bool onMainThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  // Also false while no application object exists, so the layout is not asked then either.
  return application && QThread::currentThread() == application->thread();
}

// The layout's text for a label: upper-cased and trimmed; nothing when that leaves nothing
// or a control character.
std::optional<QString> labelText(const QString& typed) {
  const QString text = typed.toUpper().trimmed();
  if (text.isEmpty())
    return std::nullopt;
  const bool hasControl = std::any_of(text.begin(), text.end(), [](QChar c) {
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
  });
  if (hasControl)
    return std::nullopt;
  return text;
}

}  // namespace

const QHash<std::int64_t, QString>& KeyCodeLabel::specialKeys() {
  static const QHash<std::int64_t, QString> names = buildSpecialKeys();
  return names;
}

KeyCapLabel KeyCodeLabel::label(std::int64_t virtualKeyCode, const KeyboardLayout* layout) {
  // Named keys go first because what they type may be no label: Return types a carriage return,
  // which labelText() would trim to nothing. They also need neither a layout nor the main thread.
  if (const auto special = specialKeys().constFind(virtualKeyCode); special != specialKeys().cend())
    return key_cap::Literal{*special};
  // The layout is consulted on the main thread only. From another thread, or with a null layout, a
  // letter key comes back unresolved although it has a label.
  if (virtualKeyCode >= 0 && virtualKeyCode <= kLargestKeyCode && layout && onMainThread()) {
    if (const auto typed = layout->typedText(virtualKeyCode)) {
      if (auto text = labelText(*typed))
        return key_cap::Literal{std::move(*text)};
    }
  }
  return key_cap::Unresolved{virtualKeyCode};
}

}  // namespace orvane::platform
