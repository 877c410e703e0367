#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// Asked for the localizations of a language the application has no texts for.
class UnsupportedLocaleException : public OrvaneException {
 public:
  explicit UnsupportedLocaleException(const QString& localeTag)
      : OrvaneException(QStringLiteral("unsupported locale: ") + localeTag),
        localeTag_(localeTag) {}

  const QString& localeTag() const { return localeTag_; }
  QString toString() const override {
    return QStringLiteral("UnsupportedLocaleException: ") + message();
  }

 private:
  QString localeTag_;
};

}  // namespace orvane
