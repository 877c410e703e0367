/*
 * Searches the history feed for a piece of text, ignoring case, and caches the lower-cased texts
 * of each item. Setting a feed only parks the old cache entries under their item keys; the next
 * search with a non-empty query aligns them with the new feed, moving over those whose content is
 * unchanged. Texts still lacking are then lower-cased one by one as the search reaches them.
 */
#include "ui/features/history/history_search_index.h"

#include <algorithm>
#include <utility>

#include "core/src/history/lumeth_stats.h"
#include "core/src/text/text_trimming.h"

namespace orvane {

namespace {

// Whether `entry` was made from this very item's content. Equal records share their texts, so
// the comparison is cheap; the lower-casing it saves is not.
template <typename Entry>
bool madeFrom(const Entry& entry, const HistoryItem& item) {
  // Equal keys are not enough, since a record can change under its key. An item without a record
  // is taken to hold an answer, and an entry of the other kind, or a blank one, gives false.
  if (const HistoryRecord* record = item.record())
    return entry.record && *entry.record == *record;
  return entry.answer && *entry.answer == *item.answer();
}

}  // namespace

void HistorySearchIndex::setFeed(const QList<HistoryItem>& feed) {
  // If no search has run since the last feed, entries_ holds nothing new and the parked entries
  // stay as they are, so several feeds in a row lose no cached texts. The keys are read from
  // feed_, which must therefore still be the old feed here.
  if (aligned_) {
    // The entries of the feed being replaced are looked up by key at the next search.
    std::vector<Entry> previous = std::move(entries_);
    entries_.clear();
    QHash<QString, std::size_t> byKey;
    for (std::size_t i = 0; i < previous.size(); ++i)
      if (previous[i].record || previous[i].answer)
        byKey.insert(feed_.at(qsizetype(i)).key(), i);
    previousEntries_ = std::move(previous);
    previousByKey_ = std::move(byKey);
  }
  feed_ = feed;
  aligned_ = false;
}

void HistorySearchIndex::align() {
  if (aligned_)
    return;
  entries_.assign(std::size_t(feed_.size()), Entry{});
  for (qsizetype i = 0; i < feed_.size(); ++i) {
    const auto found = previousByKey_.constFind(feed_.at(i).key());
    if (found == previousByKey_.cend())
      continue;
    Entry& kept = previousEntries_[*found];
    if (madeFrom(kept, feed_.at(i)))
      entries_[std::size_t(i)] = std::move(kept);
  }
  previousEntries_.clear();
  previousByKey_.clear();
  aligned_ = true;
}

const QStringList& HistorySearchIndex::loweredTexts(std::size_t index,
                                                    const StatsLocalization& localization) {
  Entry& entry = entries_[index];
  const HistoryItem& item = feed_.at(qsizetype(index));
  // A stored record or answer marks the entry as filled. align() must have run before, or the
  // index would not match entries_.
  if (entry.record || entry.answer)
    return entry.lowered;
  if (const HistoryRecord* record = item.record()) {
    entry.record = *record;
    entry.lowered = {LumethStats::bestText(*record, localization).toLower(),
                     record->rawTranscript.toLower(), record->summary.toLower()};
  } else {
    const AgentAnswer& answer = *item.answer();
    entry.answer = answer;
    // The line break keeps a match from running across the join: "ab" and "cd" are not found by
    // "bc".
    entry.lowered = {(answer.request.transcript + u'\n' + answer.text).toLower()};
  }
  return entry.lowered;
}

QList<HistoryItem> HistorySearchIndex::filter(HistoryFilter filter, const QString& query,
                                              const StatsLocalization& localization) {
  const QString needle = trimWhitespaceAndNewlines(query).toLower();
  QList<HistoryItem> kept;
  kept.reserve(feed_.size());
  // An empty query, or one of whitespace only, needs no texts, so the parked entries keep waiting.
  if (needle.isEmpty()) {
    for (const HistoryItem& item : std::as_const(feed_))
      if (filter == HistoryFilter::all || item.type() == filter)
        kept.append(item);
    return kept;
  }
  align();
  // A record's statistics text depends on the language (a running transcription's text).
  if (const QString running = localization.meetingTranscriptionIsRunning();
      running != runningText_) {
    entries_.assign(entries_.size(), Entry{});
    runningText_ = running;
  }
  for (qsizetype i = 0; i < feed_.size(); ++i) {
    const HistoryItem& item = feed_.at(i);
    // The kind is tested first so that items filtered out are not lower-cased.
    if (filter != HistoryFilter::all && item.type() != filter)
      continue;
    const QStringList& texts = loweredTexts(std::size_t(i), localization);
    if (std::any_of(texts.cbegin(), texts.cend(),
                    [&needle](const QString& text) { return text.contains(needle); }))
      kept.append(item);
  }
  return kept;
}

}  // namespace orvane
