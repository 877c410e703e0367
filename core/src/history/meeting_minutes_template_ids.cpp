/*
 * Compares template ids and summary lines with fixed tables. The id functions all rest on
 * isLegacy, so an id added to kLegacyIds changes needsV2 and legacyFallback together; the two
 * heading tests share one table, of which the general one reads only the front.
 */
#include "core/src/history/meeting_minutes_template_ids.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace orvane {

namespace {

constexpr std::array<std::u16string_view, 4> kLegacyIds = {u"general", u"project_sync",
                                                           u"user_interview", u"custom"};

// By template: general (the first five), project_sync, user_interview, brief, actions, topics.
constexpr std::array<std::u16string_view, 23> kHeadings = {
    u"会议背景",       u"参会人员",   u"关键结论",     u"待办事项",   u"特别说明",
    u"项目目标",       u"当前进展",   u"关键决策",     u"阻塞与风险", u"里程碑与下一步",
    u"访谈对象与场景", u"用户需求",   u"痛点",         u"关键洞察",   u"机会点与后续验证",
    u"会议概要",       u"关键要点",   u"核心结论",     u"行动项",     u"待确认事项",
    u"议题概览",       u"分议题讨论", u"结论与行动项",
};
// Must equal the number of general entries at the front of kHeadings: isGeneralMinutesHeading
// tests only that part, so 待办事项 counts as general and 行动项 does not.
constexpr std::size_t kGeneralHeadings = 5;

template <typename Range>
bool contains(const Range& range, QStringView text) {
  // Whole text, case included: "General" is not found.
  return std::any_of(std::begin(range), std::end(range), [text](std::u16string_view entry) {
    return text == QStringView(entry.data(), qsizetype(entry.size()));
  });
}

}  // namespace

namespace MeetingMinutesTemplateIds {

bool isLegacy(QStringView id) {
  return contains(kLegacyIds, id);
}

bool needsV2(QStringView id) {
  return !isLegacy(id);
}

QString legacyFallback(const QString& id) {
  return isLegacy(id) ? id : general;
}

}  // namespace MeetingMinutesTemplateIds

bool isMinutesSectionHeading(QStringView line) {
  return contains(kHeadings, line);
}

bool isGeneralMinutesHeading(QStringView line) {
  return contains(std::span(kHeadings.data(), kGeneralHeadings), line);
}

}  // namespace orvane
