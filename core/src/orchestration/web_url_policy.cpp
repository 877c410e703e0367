/*
 * Strict parsing refuses malformed text instead of repairing it, before the scheme and host are
 * checked.
 */
#include "core/src/orchestration/web_url_policy.h"

#include <QUrl>

namespace orvane {

bool isOpenableWebUrl(const QString& url) {
  const QUrl parsed(url, QUrl::StrictMode);
  if (!parsed.isValid() || parsed.isRelative())
    return false;
  const QString scheme = parsed.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
    return false;
  // "http:page" has an accepted scheme but no host.
  return !parsed.host().isEmpty();
}

}  // namespace orvane
