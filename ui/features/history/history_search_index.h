#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/src/history/stats_localization.h"
#include "ui/features/history/history_item.h"

namespace orvane {

// The search over the history feed with each item's texts lower-cased once, when first
// searched, and kept while the item stays the same (also across a new feed after a change of
// the history): a keystroke then costs one substring search per text instead of lower-casing
// the whole history again. filter() gives exactly what filterHistory gives for the feed.
class HistorySearchIndex {
 public:
  // The feed searched from now on. Nothing is lower-cased here: that waits for a search.
  void setFeed(const QList<HistoryItem>& feed);
  QList<HistoryItem> filter(HistoryFilter filter, const QString& query,
                            const StatsLocalization& localization);

 private:
  struct Entry {
    // What the texts were made from (a record or an answer); none before the first search.
    std::optional<HistoryRecord> record;
    std::optional<AgentAnswer> answer;
    QStringList lowered;  // in filterHistory's order
  };

  // Entries in feed order, each kept from the previous feed when its item is unchanged.
  void align();
  const QStringList& loweredTexts(std::size_t index, const StatsLocalization& localization);

  QList<HistoryItem> feed_;
  std::vector<Entry> entries_;  // by feed index, once aligned
  // The entries of the feed before, until the new one is aligned.
  std::vector<Entry> previousEntries_;
  QHash<QString, std::size_t> previousByKey_;
  bool aligned_ = true;
  QString runningText_;  // the localization's text of a running transcription
};

}  // namespace orvane
