/*
 * Matches observed key edges against pending sequences, each with a deadline and a position that
 * advances as its edges are seen.
 */
#include "platform/src/os/injected_key_registry.h"

#include <algorithm>

namespace orvane::platform {

void InjectedKeyRegistry::registerSequence(std::vector<KeyEdge> edges) {
  if (edges.empty())
    return;
  dropExpired();
  pending_.push_back(Pending{std::move(edges), 0, clock_.monotonic() + kDeadline});
  emit sequenceRegistered(pending_.back().edges);
}

bool InjectedKeyRegistry::consume(const KeyEdge& edge) {
  dropExpired();
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    // The index stays in range because empty sequences are not stored and completed ones are
    // erased at once.
    if (it->edges[it->next] != edge)
      continue;
    if (++it->next == it->edges.size())
      pending_.erase(it);
    return true;
  }
  return false;
}

std::size_t InjectedKeyRegistry::pendingCount() const {
  dropExpired();
  return pending_.size();
}

void InjectedKeyRegistry::dropExpired() const {
  const auto now = clock_.monotonic();
  // A sequence registered at 0 ms is gone at exactly 500 ms.
  std::erase_if(pending_, [now](const Pending& p) { return now >= p.deadline; });
}

}  // namespace orvane::platform
