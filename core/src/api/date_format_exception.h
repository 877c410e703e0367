#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A time text that parseRfc3339 does not accept. Message and text form: "非法时间格式 <text>".
class DateFormatException : public OrvaneException {
 public:
  explicit DateFormatException(const QString& text)
      : OrvaneException(QStringLiteral("非法时间格式 ") + text) {}
};

}  // namespace orvane
