/*
 * Turns stored records and agent answers into feed items and holds the table of filters. The
 * overloads taking a plain reference copy their argument into a shared pointer and pass it to the
 * shared one, so type, time and key are worked out in one place per kind.
 */
#include "ui/features/history/history_item.h"

namespace orvane {

const std::array<HistoryFilterInfo, 4>& historyFilters() {
  static const std::array<HistoryFilterInfo, 4> filters{{
      {HistoryFilter::all, QStringLiteral("all"), QStringLiteral("uiAll"),
       QStringLiteral("square.grid.2x2")},
      {HistoryFilter::voice, QStringLiteral("voice"), QStringLiteral("uiVoice"),
       QStringLiteral("waveform")},
      {HistoryFilter::meeting, QStringLiteral("meeting"), QStringLiteral("navMeeting"),
       QStringLiteral("bubble.left.and.bubble.right")},
      {HistoryFilter::answer, QStringLiteral("answer"), QStringLiteral("agentAnswers"),
       QStringLiteral("sparkles")},
  }};
  return filters;
}

const HistoryFilterInfo& historyFilterInfo(HistoryFilter filter) {
  // The enum value is the index, so the table must keep the enum's order: `meeting` is 2 and finds
  // the third entry.
  return historyFilters()[static_cast<std::size_t>(filter)];
}

HistoryItem HistoryItem::ofRecord(std::shared_ptr<const HistoryRecord> record) {
  HistoryItem item;
  item.type_ = record->isMeeting() ? HistoryFilter::meeting : HistoryFilter::voice;
  item.createdAt_ = record->createdAt;
  // A meeting with id 42 gets the key "meeting:42".
  item.key_ = historyFilterInfo(item.type_).id + u':' + record->id;
  // Moved last, since the lines above still read through `record`.
  item.record_ = std::move(record);
  return item;
}

HistoryItem HistoryItem::ofRecord(const HistoryRecord& record) {
  return ofRecord(std::make_shared<const HistoryRecord>(record));
}

HistoryItem HistoryItem::ofAnswer(std::shared_ptr<const AgentAnswer> answer) {
  HistoryItem item;
  item.type_ = HistoryFilter::answer;
  item.createdAt_ = answer->createdAt;
  item.key_ = historyFilterInfo(item.type_).id + u':' + answer->id;
  item.answer_ = std::move(answer);
  return item;
}

HistoryItem HistoryItem::ofAnswer(const AgentAnswer& answer) {
  return ofAnswer(std::make_shared<const AgentAnswer>(answer));
}

}  // namespace orvane
