#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

#include "core/src/ports/client_build_config.h"

namespace orvane {

// The service's base address: an absolute address with a scheme and a host, possibly with a
// path prefix to which every endpoint path is appended.
class ClientApiConfig {
 public:
  explicit ClientApiConfig(QUrl baseUrl) : baseUrl_(std::move(baseUrl)) {}

  // The first usable candidate of: the environment variable "LUMETH_API_BASE_URL", then the
  // build configuration's API base address. A candidate is usable when its trimmed text parses
  // as an address with a scheme and a host, and when it is https, or http to a loopback host
  // (credentials never travel in clear). Without one, a placeholder in the reserved ".invalid"
  // domain, so that requests fail as transport errors until an address is configured.
  static ClientApiConfig resolve(const ClientBuildConfig& buildConfig,
                                 const QProcessEnvironment& environment);
  static QUrl placeholderUrl();

  const QUrl& baseUrl() const { return baseUrl_; }

  // The base address without one trailing "/", then "/", then `path` without one leading "/".
  QUrl resolvePath(const QString& path) const;
  // An address that the service handed out: used as it is when it has a scheme; appended to
  // the base (keeping its path prefix) when it begins with exactly one "/"; otherwise resolved
  // against the base by the rules of relative references.
  QUrl resolveServerUrl(const QString& url) const;

 private:
  QUrl baseUrl_;
};

// True for http(s) addresses whose host is "localhost", 127.0.0.0/8 or ::1.
bool isLoopbackUrl(const QUrl& url);
// True for https addresses and for http(s) addresses to a loopback host: where a credential
// may be sent.
bool isSecureOrLoopbackUrl(const QUrl& url);

}  // namespace orvane
