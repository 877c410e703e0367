#pragma once

#include <QString>

namespace orvane {

// Whether a URL that came from outside (an agent answer's source) may be handed to the
// browser: only an absolute "http" or "https" URL with a host. Anything else (other schemes,
// relative or malformed URLs, a missing host) is refused.
bool isOpenableWebUrl(const QString& url);

}  // namespace orvane
