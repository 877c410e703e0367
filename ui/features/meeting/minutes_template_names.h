#pragma once

#include <QList>
#include <QString>

#include "core/src/meeting/meeting_minutes_template.h"

namespace orvane {

// The templates the editors offer, in their order.
const QList<MeetingMinutesTemplate>& offeredMinutesTemplates();
// The message keys of a template's name and its one-line summary.
QString minutesTemplateNameKey(MeetingMinutesTemplate value);
QString minutesTemplateSummaryKey(MeetingMinutesTemplate value);

}  // namespace orvane
