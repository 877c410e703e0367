/*
 * Builds a new entry whose id is lower-cased, so that ids differing only in case compare equal.
 */
#include "core/src/capture/entry_item.h"

namespace orvane {

EntryItem EntryItem::make(const QString& id, QString content, QString source, Instant now) {
  EntryItem item;
  item.id = normalizeId(id);
  item.content = std::move(content);
  item.source = std::move(source);
  item.createdAt = now;
  item.updatedAt = now;
  return item;
}

}  // namespace orvane
