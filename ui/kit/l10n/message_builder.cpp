/*
 * Turns a message key and its arguments into text. The look-up finds the key's builder, one of the
 * builder's forms is chosen by language and plural category, and the form's pieces are joined in
 * order. A nested message goes back through the same look-up with the same table and
 * localizations, so the two functions call each other recursively.
 */
#include "ui/kit/l10n/message_builder.h"

#include "ui/kit/l10n/message_arguments.h"
#include "ui/kit/l10n/plural_rules.h"

namespace orvane {
namespace {

MessageForm chooseForm(const MessageBuilder& builder, const AppLocalizations& localizations,
                       const LocalizedArgs& args) {
  // Tested before the kind, because a plural has just one Chinese form.
  if (isChinese(localizations))
    return builder.chinese;
  if (builder.kind == MessageKind::plural) {
    // Converted as for display, so a count of 1.4 rounds to 1 and takes the "one" form; a missing
    // count is 0 and takes "other".
    const qint64 count = numberArgument(args, u"count");
    if (pluralCategory(localizations.canonicalLocale(), count) == PluralCategory::one)
      return builder.englishOne;
  }
  return builder.english;
}

}  // namespace

QString buildMessage(const L10nMessageTable& table, const MessageBuilder& builder,
                     const AppLocalizations& localizations, const LocalizedArgs& args) {
  const MessageForm form = chooseForm(builder, localizations, args);
  // Captures references, so it must not be kept beyond this call.
  const LocalizedLookup nestedLookup = [&table, &localizations](const QString& key,
                                                                const LocalizedArgs& nested) {
    return lookupMessage(table, localizations, key, nested);
  };
  QString text;
  for (const MessagePiece& piece : table.piecesOf(form)) {
    if (piece.argument == kLiteralPiece) {
      text += toStringView(piece.text);
      continue;
    }
    const MessageArgument& argument = table.arguments[static_cast<std::size_t>(piece.argument)];
    const QStringView name = toStringView(argument.name);
    // The type declared in the table decides the conversion, not the type the caller passed: a
    // number argument given as the text "abc" prints 0.
    if (argument.type == MessageArgumentType::number)
      text += QString::number(numberArgument(args, name));
    else
      text += textArgument(args, name, nestedLookup);
  }
  return text;
}

QString lookupMessage(const L10nMessageTable& table, const AppLocalizations& localizations,
                      const QString& key, const LocalizedArgs& args) {
  const MessageEntry* entry = table.find(key);
  if (!entry)
    return key;
  return buildMessage(table, table.builderOf(*entry), localizations, args);
}

}  // namespace orvane
