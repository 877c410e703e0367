#pragma once

#include <memory>

#include "core/src/meeting/meeting_minutes_client.h"

namespace orvane {

class MeetingMinutesTransport;

namespace meeting_minutes_client_factory {

// The service's minutes over `transport` when there is one (it must outlive the client), the
// rule-based minutes otherwise.
std::unique_ptr<MeetingMinutesClient> makeDefault(MeetingMinutesTransport* transport);

}  // namespace meeting_minutes_client_factory

}  // namespace orvane
