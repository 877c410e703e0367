#pragma once

#include <QCoroTask>

#include "core/src/api/meeting_minutes_request.h"
#include "core/src/api/meeting_minutes_result.h"

namespace orvane {

// Has the service write the minutes of a meeting.
class MeetingMinutesTransport {
 public:
  virtual ~MeetingMinutesTransport() = default;
  virtual QCoro::Task<MeetingMinutesResult> generateMinutes(MeetingMinutesRequest request) = 0;
};

}  // namespace orvane
