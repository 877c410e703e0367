/*
 * Turns the entries, the search text and the expanded state into the rows to show and the state of
 * the toggle. Candidates are picked by view, filtered by the query, then cut to the view's limit.
 */
#include "ui/features/tasks/memo_listing.h"

#include <algorithm>

namespace orvane {

namespace {

constexpr int kAllLimit = 12;
constexpr int kTodosLimit = 10;

}  // namespace

int memoViewLimit(MemoView view) {
  return view == MemoView::all ? kAllLimit : kTodosLimit;
}

MemoListing chooseMemos(MemoView view, const QList<EntryItem>& entries,
                        const QList<EntryItem>& openTasks, const QString& search, bool expanded,
                        const std::function<QString(const EntryItem&)>& sourceLabel) {
  const QString query = search.trimmed().toLower();
  QList<EntryItem> candidates;
  if (view == MemoView::all) {
    candidates = entries;
    // The stable sort keeps entries with equal creation times in their incoming order, so they
    // don't swap places between builds.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const EntryItem& a, const EntryItem& b) { return a.createdAt > b.createdAt; });
  } else {
    candidates = openTasks;
  }
  QList<EntryItem> matching;
  for (const EntryItem& entry : candidates) {
    // The source label is looked up only when the content doesn't match.
    if (query.isEmpty() || entry.content.toLower().contains(query) ||
        sourceLabel(entry).toLower().contains(query))
      matching.append(entry);
  }
  MemoListing listing;
  listing.matchCount = int(matching.size());
  const int limit = memoViewLimit(view);
  if (query.isEmpty() && !expanded && matching.size() > limit)
    listing.shown = matching.mid(0, limit);
  else
    listing.shown = matching;
  if (query.isEmpty()) {
    // Counted even when expanded: 15 matches in `all` give 3 whether 12 or 15 rows are shown. An
    // expanded list keeps its toggle even with nothing over the limit.
    listing.hiddenCount = std::max(0, listing.matchCount - limit);
    listing.showToggle = expanded || listing.hiddenCount > 0;
  }
  return listing;
}

}  // namespace orvane
