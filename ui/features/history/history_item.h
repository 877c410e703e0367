#pragma once

#include <QList>
#include <QString>
#include <array>
#include <memory>

#include "core/src/agent/agent_answer.h"
#include "core/src/history/history_record.h"
#include "core/src/util/instant.h"

namespace orvane {

// The feed filters, in the order of the filter control.
enum class HistoryFilter { all, voice, meeting, answer };

struct HistoryFilterInfo {
  HistoryFilter value;
  QString id;
  QString labelKey;
  QString symbol;
};

// The four filters in control order.
const std::array<HistoryFilterInfo, 4>& historyFilters();
const HistoryFilterInfo& historyFilterInfo(HistoryFilter filter);

// One entry of the history feed: a stored record (dictation or meeting) or an agent answer.
// Holds its value by shared pointer, so copies are cheap while the feed is filtered and
// grouped on every keystroke.
class HistoryItem {
 public:
  static HistoryItem ofRecord(std::shared_ptr<const HistoryRecord> record);
  static HistoryItem ofRecord(const HistoryRecord& record);
  static HistoryItem ofAnswer(std::shared_ptr<const AgentAnswer> answer);
  static HistoryItem ofAnswer(const AgentAnswer& answer);

  // meeting for a multi-speaker record, voice for any other record, answer for an answer.
  HistoryFilter type() const { return type_; }
  Instant createdAt() const { return createdAt_; }
  // Unique in the feed: the filter's id, ":", the record's or answer's id.
  const QString& key() const { return key_; }

  // Exactly one of these is set.
  const HistoryRecord* record() const { return record_.get(); }
  const AgentAnswer* answer() const { return answer_.get(); }

 private:
  HistoryFilter type_ = HistoryFilter::voice;
  Instant createdAt_{};
  QString key_;
  std::shared_ptr<const HistoryRecord> record_;
  std::shared_ptr<const AgentAnswer> answer_;
};

}  // namespace orvane
