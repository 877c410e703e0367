#pragma once

#include <QString>

#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/l10n/flow_l10n.h"

namespace orvane {

// Texts the message table does not hold are built where they are used, Chinese or English.
inline QString inlineText(const AppL10n& l10n, const QString& zh, const QString& en) {
  return isChinese(l10n.localizations()) ? zh : en;
}

}  // namespace orvane
