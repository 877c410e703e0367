/*
 * Passes a request to rewrite minutes on to the meeting workflow, and checks, cleans and stores
 * the default minutes options. Both operations answer false when nothing was done.
 */
#include "core/src/orchestration/meeting_minutes_operations.h"

#include "core/src/meeting/meeting_minutes_generation_options.h"
#include "core/src/orchestration/meeting_workflow.h"

namespace orvane {

QCoro::Task<bool> MeetingMinutesOperations::retryMeetingMinutes(
    QString id, QString customInstructions, QString customTemplate,
    MeetingMinutesTemplate minutesTemplate) {
  // Without a workflow there is nothing to ask, so the answer is the same as for a refused retry.
  if (!c_.meetingWorkflow)
    co_return false;
  co_return co_await c_.meetingWorkflow->retryMinutes(std::move(id), std::move(customInstructions),
                                                      std::move(customTemplate), minutesTemplate);
}

bool MeetingMinutesOperations::updateMeetingMinutesDefaults(
    const QString& customInstructions, const QString& customTemplate,
    MeetingMinutesTemplate minutesTemplate) {
  const MeetingMinutesGenerationOptions requested{minutesTemplate, customInstructions,
                                                  customTemplate};
  if (!requested.isValid())
    return false;
  // Validity is judged on the text as entered, but the sanitized text is what gets saved and
  // published, so settings and state hold the same values.
  const MeetingMinutesGenerationOptions stored{minutesTemplate,
                                               requested.sanitizedCustomInstructions(),
                                               requested.sanitizedCustomTemplate()};
  stored.save(c_.ports.settings);
  c_.publish([&](OrvaneCoordinatorState& state) {
    state.meetingMinutesOptions = Shared<MeetingMinutesGenerationOptions>::of(stored);
  });
  return true;
}

}  // namespace orvane
