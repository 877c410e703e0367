#pragma once

#include "core/src/util/localized_message.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace orvane {

// The two argument converters of the message builders. Neither fails: a missing or ill-typed
// argument becomes the empty text or 0.

// A text unchanged; an integer in decimal digits; a real number in its shortest round-trip
// form; a nested message resolved through nestedLookup (its key when there is none);
// no entry gives the empty text.
QString textArgument(const LocalizedArgs& args, QStringView name,
                     const LocalizedLookup& nestedLookup = {});

// An integer unchanged; a real number rounded half away from zero (not finite: 0, beyond the
// 64-bit range: saturated); a text parsed as a decimal integer with optional sign, or
// hexadecimal after "0x", white space around ignored (0 when it does not parse or does not
// fit in 64 bits); anything else, and no entry, 0.
qint64 numberArgument(const LocalizedArgs& args, QStringView name);

// The integer of a text as numberArgument reads it; nullopt when it does not parse.
std::optional<qint64> parseIntegerText(QStringView text);

}  // namespace orvane
