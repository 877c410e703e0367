#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/src/util/wire_enum.h"

namespace orvane {

// How meeting minutes are written. The first three can no longer be chosen but are still read
// from records and settings.
enum class MeetingMinutesTemplate {
  general,
  projectSync,
  userInterview,
  brief,
  actions,
  topics,
  custom
};

template <>
struct WireNames<MeetingMinutesTemplate> {
  static constexpr std::string_view type = "MeetingMinutesTemplate";
  static constexpr auto table = std::to_array<WireName<MeetingMinutesTemplate>>({
      {MeetingMinutesTemplate::general, "general"},
      {MeetingMinutesTemplate::projectSync, "project_sync"},
      {MeetingMinutesTemplate::userInterview, "user_interview"},
      {MeetingMinutesTemplate::brief, "brief"},
      {MeetingMinutesTemplate::actions, "actions"},
      {MeetingMinutesTemplate::topics, "topics"},
      {MeetingMinutesTemplate::custom, "custom"},
  });
};

namespace meeting_minutes_template {

// The text kept in settings and records and sent to the service ("project_sync").
QString rawValue(MeetingMinutesTemplate value);
// The template whose raw value is exactly `text`.
std::optional<MeetingMinutesTemplate> fromRawValue(const std::optional<QString>& text);
// brief, actions, topics and custom stay; the retired templates become actions.
MeetingMinutesTemplate selectableValue(MeetingMinutesTemplate value);
// The section headings the template produces (none for custom).
QStringList sectionHeadings(MeetingMinutesTemplate value);
// The headings of every template in table order, each once: 23 headings.
const QStringList& allSectionHeadings();
// "MeetingMinutesTemplate.projectSync".
QString toString(MeetingMinutesTemplate value);

}  // namespace meeting_minutes_template

}  // namespace orvane
