#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <functional>

#include "core/src/capture/entry_item.h"

namespace orvane {

// The two lists of the tasks page, in the order of its control.
enum class MemoView { all, todos };

// What the tasks page lists for one build.
struct MemoListing {
  // Every entry that matches the query, before the limit.
  int matchCount = 0;
  // The rows shown.
  QList<EntryItem> shown;
  // Whether the show-more / show-less button stands under the list.
  bool showToggle = false;
  // How many matching entries the limit hides.
  int hiddenCount = 0;
};

// Rows shown while a view is collapsed.
int memoViewLimit(MemoView view);

// Chooses the rows: view `all` takes every entry newest first, `todos` the open to-dos in
// their own order; a query (trimmed, case-insensitive) keeps the entries whose content or
// source label contains it and lifts the limit.
MemoListing chooseMemos(MemoView view, const QList<EntryItem>& entries,
                        const QList<EntryItem>& openTasks, const QString& search, bool expanded,
                        const std::function<QString(const EntryItem&)>& sourceLabel);

}  // namespace orvane
