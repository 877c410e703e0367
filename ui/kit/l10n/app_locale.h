#pragma once

#include <QLocale>
#include <QString>

namespace orvane {

// A locale of the user interface: language code, optional script code, optional region code,
// kept as given. The canonical accessors replace deprecated codes by their preferred values,
// which is how every rule of the localization reads them.
struct AppLocale {
  QString languageCode;
  QString scriptCode;  // empty when none
  QString regionCode;  // empty when none

  // Deprecated language subtags of the IANA registry replaced ("iw" -> "he", "in" -> "id" ...).
  QString canonicalLanguageCode() const;
  // "BU" -> "MM", "DD" -> "DE", "FX" -> "FR", "TP" -> "TL", "YD" -> "YE", "ZR" -> "CD".
  QString canonicalRegionCode() const;
  // BCP 47 form of the canonical codes, e.g. "zh-Hans-CN".
  QString toLanguageTag() const;

  // The codes of a Qt locale (the system's, for example); no region for "any territory".
  static AppLocale fromQLocale(const QLocale& locale);

  bool operator==(const AppLocale&) const = default;
};

}  // namespace orvane
