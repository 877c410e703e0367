#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A meeting's upload file is over the service's size limit; its text is also the message key
// shown for it.
class MeetingAudioTooLargeException : public OrvaneException {
 public:
  static constexpr auto kMessageKey = "meetingAudioTooLarge";
  MeetingAudioTooLargeException() : OrvaneException(QString::fromLatin1(kMessageKey)) {}
};

}  // namespace orvane
