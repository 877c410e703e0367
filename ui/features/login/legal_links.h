#pragma once

#include <QString>

namespace orvane {

// The addresses of the terms and privacy pages: "<origin>/<page>-<en|zh>.html", the origin
// chosen by the build's distribution ("io" or any other), the language part "en" only for an
// English interface.
struct LegalLinks {
  static QString originFor(const QString& feedDist);
  static QString termsFor(const QString& locale, const QString& feedDist);
  static QString privacyFor(const QString& locale, const QString& feedDist);
};

}  // namespace orvane
