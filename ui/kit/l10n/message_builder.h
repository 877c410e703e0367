#pragma once

#include "core/src/util/localized_message.h"
#include "ui/kit/l10n/app_localizations.h"
#include "ui/kit/l10n/message_table.h"

#include <QString>

namespace orvane {

// The text of one table builder for the given localizations: Chinese for an
// AppLocalizationsZh, English otherwise; a plural chooses its English form by the number
// argument "count" under the plural rules of canonicalLocale. Arguments the builder does not
// name are ignored; a nested message among them is looked up with the same localizations.
QString buildMessage(const L10nMessageTable& table, const MessageBuilder& builder,
                     const AppLocalizations& localizations, const LocalizedArgs& args);

// The text of a key: the key itself when the table lacks it, else its builder's text.
QString lookupMessage(const L10nMessageTable& table, const AppLocalizations& localizations,
                      const QString& key, const LocalizedArgs& args);

}  // namespace orvane
