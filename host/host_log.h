#pragma once

#include <QString>

namespace orvane {

// One line of the host program's own log on standard error, "Orvane: <line>", written at once:
// the host starts and refuses before the application's logger exists.
void hostLog(const QString& line);

}  // namespace orvane
