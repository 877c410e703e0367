/*
 * Picks the implementation behind MeetingMinutesClient by whether a transport exists; the null
 * check comes first because the server client is constructed from the dereferenced pointer.
 */
#include "core/src/meeting/meeting_minutes_client_factory.h"

#include "core/src/meeting/rule_based_meeting_minutes_client.h"
#include "core/src/meeting/server_meeting_minutes_client.h"

namespace orvane::meeting_minutes_client_factory {

std::unique_ptr<MeetingMinutesClient> makeDefault(MeetingMinutesTransport* transport) {
  if (!transport)
    return std::make_unique<RuleBasedMeetingMinutesClient>();
  return std::make_unique<ServerMeetingMinutesClient>(*transport);
}

}  // namespace orvane::meeting_minutes_client_factory
