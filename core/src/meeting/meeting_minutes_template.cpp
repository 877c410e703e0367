/*
 * Converts the minutes templates to and from text and gives the section headings of each. Two
 * spellings exist side by side: rawValue and fromRawValue use the wire names declared in the
 * header, while toString uses the enumerator names from valueName. Retired templates still convert
 * and still have headings; selectableValue is the one place that replaces them.
 */
#include "core/src/meeting/meeting_minutes_template.h"

namespace orvane::meeting_minutes_template {

namespace {

// Differs from the wire name for two templates: projectSync against project_sync, and
// userInterview against user_interview.
QString valueName(MeetingMinutesTemplate value) {
  switch (value) {
    case MeetingMinutesTemplate::general:
      return QStringLiteral("general");
    case MeetingMinutesTemplate::projectSync:
      return QStringLiteral("projectSync");
    case MeetingMinutesTemplate::userInterview:
      return QStringLiteral("userInterview");
    case MeetingMinutesTemplate::brief:
      return QStringLiteral("brief");
    case MeetingMinutesTemplate::actions:
      return QStringLiteral("actions");
    case MeetingMinutesTemplate::topics:
      return QStringLiteral("topics");
    case MeetingMinutesTemplate::custom:
      return QStringLiteral("custom");
  }
  // Reached only when the value matches no enumerator, as each of them returns above.
  return {};
}

}  // namespace

QString rawValue(MeetingMinutesTemplate value) {
  return toWireName(value);
}

std::optional<MeetingMinutesTemplate> fromRawValue(const std::optional<QString>& text) {
  // An absent text gives the same empty result as an unknown one, so a caller can cover both with
  // a single value_or.
  if (!text)
    return std::nullopt;
  return fromWireName<MeetingMinutesTemplate>(*text);
}

MeetingMinutesTemplate selectableValue(MeetingMinutesTemplate value) {
  switch (value) {
    case MeetingMinutesTemplate::brief:
    case MeetingMinutesTemplate::actions:
    case MeetingMinutesTemplate::topics:
    case MeetingMinutesTemplate::custom:
      return value;
    // Takes the three retired templates, and would also turn a newly added one into actions until
    // it gets a case above.
    default:
      return MeetingMinutesTemplate::actions;
  }
}

QStringList sectionHeadings(MeetingMinutesTemplate value) {
  switch (value) {
    case MeetingMinutesTemplate::general:
      return {QStringLiteral("会议背景"), QStringLiteral("参会人员"), QStringLiteral("关键结论"),
              QStringLiteral("待办事项"), QStringLiteral("特别说明")};
    case MeetingMinutesTemplate::projectSync:
      return {QStringLiteral("项目目标"), QStringLiteral("当前进展"), QStringLiteral("关键决策"),
              QStringLiteral("阻塞与风险"), QStringLiteral("里程碑与下一步")};
    case MeetingMinutesTemplate::userInterview:
      return {QStringLiteral("访谈对象与场景"), QStringLiteral("用户需求"), QStringLiteral("痛点"),
              QStringLiteral("关键洞察"), QStringLiteral("机会点与后续验证")};
    case MeetingMinutesTemplate::brief:
      return {QStringLiteral("会议概要"), QStringLiteral("关键要点")};
    case MeetingMinutesTemplate::actions:
      return {QStringLiteral("核心结论"), QStringLiteral("行动项"), QStringLiteral("待确认事项")};
    case MeetingMinutesTemplate::topics:
      return {QStringLiteral("议题概览"), QStringLiteral("分议题讨论"),
              QStringLiteral("结论与行动项")};
    case MeetingMinutesTemplate::custom:
      return {};
  }
  return {};
}

const QStringList& allSectionHeadings() {
  // Built on the first call and shared afterwards; C++ runs a function-local static's initialiser
  // once even when several threads arrive together, and the returned reference stays valid until
  // the program exits.
  static const QStringList headings = [] {
    QStringList out;
    for (const MeetingMinutesTemplate value : wireValues<MeetingMinutesTemplate>()) {
      for (const QString& heading : sectionHeadings(value)) {
        // Keeps a repeated heading at its first place only, so the order follows the table: the
        // five of general come first, and custom adds none.
        if (!out.contains(heading))
          out.append(heading);
      }
    }
    return out;
  }();
  return headings;
}

QString toString(MeetingMinutesTemplate value) {
  return QStringLiteral("MeetingMinutesTemplate.") + valueName(value);
}

}  // namespace orvane::meeting_minutes_template
