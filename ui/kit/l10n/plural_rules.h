#pragma once

#include <QStringView>
#include <QtGlobal>

namespace orvane {

// The cardinal plural categories the message table uses.
enum class PluralCategory { one, other };

// The category of a number under the rules of a canonical locale ("en", "zh", "zh_Hans"):
// English has "one" for exactly 1 and "other" for every other number; Chinese, and any
// locale without rules here, only "other".
PluralCategory pluralCategory(QStringView canonicalLocale, qint64 number);

}  // namespace orvane
