#include "core/src/audio/flac_rice_planner.h"

#include <algorithm>

namespace orvane {

namespace {

constexpr int kMaxParameter = 30;
constexpr int kFinest = 1 << RicePlan::kMaxPartitionOrder;  // partitions at the finest order

uint32_t plainSum(const uint32_t* u, int count) {
  uint32_t sum = 0;
  for (int i = 0; i < count; ++i)
    sum += u[i];
  return sum;
}

uint32_t shiftedSum(const uint32_t* u, int count, int k) {
  uint32_t sum = 0;
  for (int i = 0; i < count; ++i)
    sum += u[i] >> k;
  return sum;
}

int startingParameter(uint64_t count, uint64_t sum) {
  for (int k = 0; k < kMaxParameter; ++k)
    if ((count << k) >= sum)
      return k;
  return kMaxParameter;
}

// Applies the search order to costs known for k0 - 1, k0 and k0 + 1; `unary(k)` gives Σ(u >> k).
template <typename Unary>
RiceChoice choose(uint64_t count, int k0, Unary unary) {
  const auto cost = [&](int k) { return unary(k) + count * static_cast<uint64_t>(k + 1); };
  RiceChoice best{k0, cost(k0)};
  for (int k : {k0 - 1, k0 + 1}) {
    if (k < 0 || k > kMaxParameter)
      continue;
    const uint64_t bits = cost(k);
    if (bits < best.bits)
      best = {k, bits};
  }
  return best;
}

void finishPlan(RicePlan& candidate, int partitions, uint64_t partitionBits) {
  candidate.rice2 =
      std::any_of(candidate.parameters.begin(), candidate.parameters.begin() + partitions,
                  [](int k) { return k > 14; });
  candidate.bits =
      partitionBits + static_cast<uint64_t>(partitions) * (candidate.rice2 ? 5 : 4) + 6;
}

// Every partition order searched directly over its partitions.
bool planDirect(const uint32_t* u, int n, int order, RicePlan& plan) {
  bool found = false;
  for (int p = 0; p <= RicePlan::kMaxPartitionOrder; ++p) {
    const int partitions = 1 << p;
    if (n % partitions != 0 || n / partitions - order <= 0)
      continue;
    const int length = n / partitions;
    RicePlan candidate;
    candidate.partitionOrder = p;
    uint64_t bits = 0;
    for (int i = 0; i < partitions; ++i) {
      // Partition 0 starts after the warm-up samples, which have no residual.
      const int begin = i == 0 ? 0 : length * i - order;
      const int end = length * (i + 1) - order;
      const RiceChoice choice = FlacRicePlanner::bestParameter(u + begin, end - begin);
      candidate.parameters[static_cast<size_t>(i)] = choice.parameter;
      bits += choice.bits;
    }
    finishPlan(candidate, partitions, bits);
    if (!found || candidate.bits < plan.bits) {
      plan = candidate;
      found = true;
    }
  }
  return found;
}

// When every partition order fits, each partition of a coarser order is a union of finest
// partitions, and its sums are the sums of theirs. So the residuals are read once per
// parameter that some enclosing partition may want, in the finest partitions only.
bool planByFinestPartitions(const uint32_t* u, int n, int order, RicePlan& plan) {
  const int length = n / kFinest;
  int begin[kFinest];
  int count[kFinest];
  uint32_t sums[kFinest];
  for (int i = 0; i < kFinest; ++i) {
    begin[i] = i == 0 ? 0 : length * i - order;
    count[i] = length * (i + 1) - order - begin[i];
    sums[i] = plainSum(u + begin[i], count[i]);
  }

  // The starting parameter of every partition at every order, and per finest partition the
  // range of parameters its enclosing partitions will ask about.
  int start[RicePlan::kMaxPartitionOrder + 1][kFinest];
  int lowest[kFinest];
  int highest[kFinest];
  std::fill(std::begin(lowest), std::end(lowest), kMaxParameter);
  std::fill(std::begin(highest), std::end(highest), 0);
  for (int p = 0; p <= RicePlan::kMaxPartitionOrder; ++p) {
    const int span = kFinest >> p;  // finest partitions per partition
    for (int j = 0; j < (1 << p); ++j) {
      uint64_t sum = 0;
      uint64_t c = 0;
      for (int i = j * span; i < (j + 1) * span; ++i) {
        sum += sums[i];
        c += static_cast<uint64_t>(count[i]);
      }
      const int k0 = startingParameter(c, sum);
      start[p][j] = k0;
      for (int i = j * span; i < (j + 1) * span; ++i) {
        lowest[i] = std::min(lowest[i], std::max(k0 - 1, 0));
        highest[i] = std::max(highest[i], std::min(k0 + 1, kMaxParameter));
      }
    }
  }

  uint32_t unary[kFinest][kMaxParameter + 1];
  for (int i = 0; i < kFinest; ++i)
    for (int k = lowest[i]; k <= highest[i]; ++k)
      unary[i][k] = shiftedSum(u + begin[i], count[i], k);

  bool found = false;
  for (int p = 0; p <= RicePlan::kMaxPartitionOrder; ++p) {
    const int partitions = 1 << p;
    const int span = kFinest >> p;
    RicePlan candidate;
    candidate.partitionOrder = p;
    uint64_t bits = 0;
    for (int j = 0; j < partitions; ++j) {
      uint64_t c = 0;
      for (int i = j * span; i < (j + 1) * span; ++i)
        c += static_cast<uint64_t>(count[i]);
      const RiceChoice choice = choose(c, start[p][j], [&](int k) {
        uint64_t total = 0;
        for (int i = j * span; i < (j + 1) * span; ++i)
          total += unary[i][k];
        return total;
      });
      candidate.parameters[static_cast<size_t>(j)] = choice.parameter;
      bits += choice.bits;
    }
    finishPlan(candidate, partitions, bits);
    if (!found || candidate.bits < plan.bits) {
      plan = candidate;
      found = true;
    }
  }
  return found;
}

}  // namespace

RiceChoice FlacRicePlanner::bestParameter(const uint32_t* u, int count) {
  if (count <= 0)
    return {};
  const auto c = static_cast<uint64_t>(count);
  const int k0 = startingParameter(c, plainSum(u, count));
  // The three candidate costs in one pass over the run.
  uint32_t below = 0;
  uint32_t at = 0;
  uint32_t above = 0;
  const int kBelow = std::max(k0 - 1, 0);
  const int kAbove = std::min(k0 + 1, kMaxParameter);
  for (int i = 0; i < count; ++i) {
    below += u[i] >> kBelow;
    at += u[i] >> k0;
    above += u[i] >> kAbove;
  }
  return choose(c, k0, [&](int k) -> uint64_t { return k < k0 ? below : k > k0 ? above : at; });
}

bool FlacRicePlanner::plan(const uint32_t* u, int n, int order, RicePlan& plan) {
  if (n % kFinest == 0 && n / kFinest - order > 0)
    return planByFinestPartitions(u, n, order, plan);
  return planDirect(u, n, order, plan);
}

}  // namespace orvane
