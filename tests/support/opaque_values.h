#pragma once

#include <memory>

#include "core/src/orchestration/shared.h"

namespace orvane::test {

// A handle standing for a value of a collaborator's type that the test neither knows nor
// reads: the coordinator only passes such values along and compares them by identity. Each
// call gives a new identity. The pointer is never dereferenced.
template <typename T>
Shared<T> opaqueShared() {
  auto owner = std::make_shared<int>(0);
  return Shared<T>(std::shared_ptr<const T>(owner, reinterpret_cast<const T*>(owner.get())));
}

// Likewise for a list of `size` elements.
template <typename T>
SharedList<T> opaqueSharedList(qsizetype size) {
  auto owner = std::make_shared<int>(0);
  return SharedList<T>(
      std::shared_ptr<const QList<T>>(owner, reinterpret_cast<const QList<T>*>(owner.get())), size);
}

}  // namespace orvane::test
