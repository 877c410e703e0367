/*
 * Chooses the service's base address at start and builds full addresses from it. Candidates are
 * tried in order, each passing the same check, and a placeholder ends the search so that resolve
 * has an address to return in every case. The two resolving methods join text by hand where the
 * base's path prefix must survive.
 */
#include "core/src/api/client_api_config.h"

#include <QHostAddress>
#include <optional>

#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.api"));

QString withoutTrailingSlash(QString text) {
  if (text.endsWith(u'/'))
    text.chop(1);
  return text;
}

// Blank or malformed candidates are skipped silently. One refused for its scheme is logged, by its
// source and without the address itself.
std::optional<QUrl> usableCandidate(const QString& candidate, const QString& source) {
  const QString text = candidate.trimmed();
  if (text.isEmpty())
    return std::nullopt;
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
    return std::nullopt;
  if (!isSecureOrLoopbackUrl(url)) {
    kLog.warning(QStringLiteral("ignoring the API base address of ") + source +
                 QStringLiteral(": only https, or http to a loopback host, is accepted"));
    return std::nullopt;
  }
  return url;
}

}  // namespace

bool isLoopbackUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (scheme != u"http" && scheme != u"https")
    return false;
  const QString host = url.host().toLower();
  if (host == u"localhost")
    return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

bool isSecureOrLoopbackUrl(const QUrl& url) {
  return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 || isLoopbackUrl(url);
}

QUrl ClientApiConfig::placeholderUrl() {
  return QUrl(QStringLiteral("https://api.orvane.invalid"));
}

ClientApiConfig ClientApiConfig::resolve(const ClientBuildConfig& buildConfig,
                                         const QProcessEnvironment& environment) {
  const QString variable = QStringLiteral("LUMETH_API_BASE_URL");
  if (environment.contains(variable)) {
    // An unusable variable does not stop the search; the build configuration is tried next.
    if (auto url = usableCandidate(environment.value(variable), variable))
      return ClientApiConfig(*url);
  }
  if (auto url = usableCandidate(buildConfig.apiBaseUrl, QStringLiteral("the build configuration")))
    return ClientApiConfig(*url);
  return ClientApiConfig(placeholderUrl());
}

QUrl ClientApiConfig::resolvePath(const QString& path) const {
  QString relative = path;
  if (relative.startsWith(u'/'))
    relative.remove(0, 1);
  // With a base path of "/v", both "api/x" and "/api/x" give "/v/api/x".
  return QUrl(withoutTrailingSlash(baseUrl_.toString()) + u'/' + relative);
}

QUrl ClientApiConfig::resolveServerUrl(const QString& url) const {
  const QUrl parsed(url);
  if (parsed.isValid() && !parsed.scheme().isEmpty())
    return parsed;
  // Standard resolution of "/files/1" would drop a base path of "/v"; joining gives "/v/files/1".
  // Text starting with "//" names its own host, so it goes to resolved() below.
  if (url.startsWith(u'/') && !url.startsWith(QStringLiteral("//")))
    return QUrl(withoutTrailingSlash(baseUrl_.toString()) + url);
  return baseUrl_.resolved(parsed);
}

}  // namespace orvane
