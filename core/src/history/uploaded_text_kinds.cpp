/*
 * Keeps the kinds sorted and without repeats. The constructors here establish that order and
 * insert preserves it; contains depends on it for its binary search.
 */
#include "core/src/history/uploaded_text_kinds.h"

#include <algorithm>

namespace orvane {

UploadedTextKinds::UploadedTextKinds(std::initializer_list<QString> kinds)
    : UploadedTextKinds(QStringList(kinds)) {}

UploadedTextKinds::UploadedTextKinds(QStringList kinds) : kinds_(std::move(kinds)) {
  std::sort(kinds_.begin(), kinds_.end());
  // std::unique drops only neighbouring repeats, so the sort has to come first.
  kinds_.erase(std::unique(kinds_.begin(), kinds_.end()), kinds_.end());
}

void UploadedTextKinds::insert(const QString& kind) {
  const auto at = std::lower_bound(kinds_.cbegin(), kinds_.cend(), kind);
  if (at == kinds_.cend() || *at != kind)
    kinds_.insert(at - kinds_.cbegin(), kind);
}

bool UploadedTextKinds::contains(const QString& kind) const {
  return std::binary_search(kinds_.cbegin(), kinds_.cend(), kind);
}

}  // namespace orvane
