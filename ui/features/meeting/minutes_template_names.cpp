/*
 * Maps minutes templates to the message keys of their names and summaries, and lists the templates
 * offered for choosing. The functions return keys, not display text, so the caller still has to
 * look them up in its localisation.
 */
#include "ui/features/meeting/minutes_template_names.h"

namespace orvane {

namespace {

struct TemplateKeys {
  MeetingMinutesTemplate value;
  const char* name;
  const char* summary;
};

// Holds more templates than offeredMinutesTemplates lists: general, projectSync and userInterview
// are not offered but still have names.
constexpr TemplateKeys kKeys[] = {
    {MeetingMinutesTemplate::general, "uiGeneralMinutes", "uiBackgroundConclusionsActionsAndRisks"},
    {MeetingMinutesTemplate::projectSync, "uiProjectSync", "uiProgressBlockersMilestonesAndOwners"},
    {MeetingMinutesTemplate::userInterview, "uiUserInterview",
     "uiNeedsPainPointsInsightsAndOpportunities"},
    {MeetingMinutesTemplate::brief, "minutesTemplateBrief", "minutesTemplateBriefSummary"},
    {MeetingMinutesTemplate::actions, "minutesTemplateActions", "minutesTemplateActionsSummary"},
    {MeetingMinutesTemplate::topics, "minutesTemplateTopics", "minutesTemplateTopicsSummary"},
    {MeetingMinutesTemplate::custom, "uiCustomTemplate", "minutesTemplateCustomSummary"},
};

const TemplateKeys& keysOf(MeetingMinutesTemplate value) {
  for (const TemplateKeys& keys : kKeys)
    if (keys.value == value)
      return keys;
  // Index 4 is the actions row, the fallback for a value without a row; inserting or moving rows
  // before it changes that fallback.
  return kKeys[4];
}

}  // namespace

const QList<MeetingMinutesTemplate>& offeredMinutesTemplates() {
  static const QList<MeetingMinutesTemplate> offered{
      MeetingMinutesTemplate::brief, MeetingMinutesTemplate::actions,
      MeetingMinutesTemplate::topics, MeetingMinutesTemplate::custom};
  return offered;
}

QString minutesTemplateNameKey(MeetingMinutesTemplate value) {
  return QString::fromLatin1(keysOf(value).name);
}

QString minutesTemplateSummaryKey(MeetingMinutesTemplate value) {
  return QString::fromLatin1(keysOf(value).summary);
}

}  // namespace orvane
