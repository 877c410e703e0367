#pragma once

#include <QCoroTask>
#include <QString>

#include "core/src/meeting/meeting_minutes_template.h"
#include "core/src/orchestration/coordinator_context.h"

namespace orvane {

// The minutes screen's operations: writing a meeting's minutes again, and the default options.
class MeetingMinutesOperations {
 public:
  explicit MeetingMinutesOperations(CoordinatorContext& context) : c_(context) {}

  QCoro::Task<bool> retryMeetingMinutes(QString id, QString customInstructions,
                                        QString customTemplate,
                                        MeetingMinutesTemplate minutesTemplate);
  // False, changing nothing, for options that are not valid (a custom template without text).
  bool updateMeetingMinutesDefaults(const QString& customInstructions,
                                    const QString& customTemplate,
                                    MeetingMinutesTemplate minutesTemplate);

 private:
  CoordinatorContext& c_;
};

}  // namespace orvane
