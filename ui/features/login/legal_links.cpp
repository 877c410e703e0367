/*
 * Joins a compile-time origin, a page name and a language suffix into the address of a legal page;
 * the build stops if either origin is undefined.
 */
#include "ui/features/login/legal_links.h"

#include <QRegularExpression>

// The two https origins come from the build settings (host/CMakeLists.txt).
#ifndef ORVANE_LEGAL_ORIGIN
#error "ORVANE_LEGAL_ORIGIN is set by the build"
#endif
#ifndef ORVANE_LEGAL_ORIGIN_IO
#error "ORVANE_LEGAL_ORIGIN_IO is set by the build"
#endif

namespace orvane {

namespace {

QString pageFor(const QString& page, const QString& locale, const QString& feedDist) {
  // Only the part before the first "-" or "_" counts: "en-US" and "en_GB" give "en", while
  // "zh-Hans", "fr" and an empty locale lead to the "zh" page.
  const QString language = locale.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0);
  return LegalLinks::originFor(feedDist) + u'/' + page + u'-' +
         (language == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh")) +
         QStringLiteral(".html");
}

}  // namespace

QString LegalLinks::originFor(const QString& feedDist) {
  // Surrounding spaces are ignored, so " io " still picks the second origin.
  return feedDist.trimmed() == QLatin1String("io") ? QStringLiteral(ORVANE_LEGAL_ORIGIN_IO)
                                                   : QStringLiteral(ORVANE_LEGAL_ORIGIN);
}

QString LegalLinks::termsFor(const QString& locale, const QString& feedDist) {
  return pageFor(QStringLiteral("terms"), locale, feedDist);
}

QString LegalLinks::privacyFor(const QString& locale, const QString& feedDist) {
  return pageFor(QStringLiteral("privacy"), locale, feedDist);
}

}  // namespace orvane
