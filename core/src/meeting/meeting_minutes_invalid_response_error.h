#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// The minutes options cannot be used: the custom template was chosen without a template text.
class MeetingMinutesInvalidResponseError : public OrvaneException {
 public:
  MeetingMinutesInvalidResponseError()
      : OrvaneException(QStringLiteral("Custom meeting minutes template is empty")) {}
};

}  // namespace orvane
