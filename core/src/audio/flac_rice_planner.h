#pragma once

#include <array>
#include <cstdint>

namespace orvane {

// A Rice parameter and the bits its codes take for a run of residuals.
struct RiceChoice {
  int parameter = 0;
  uint64_t bits = 0;
};

// How a FIXED sub-frame's residuals are coded: partition order, parameter per partition,
// 4-bit (RICE) or 5-bit (RICE2) parameters, and the size of the whole residual section.
struct RicePlan {
  static constexpr int kMaxPartitionOrder = 4;

  int partitionOrder = 0;
  bool rice2 = false;
  uint64_t bits = 0;
  std::array<int, 1 << kMaxPartitionOrder> parameters{};
};

// The parameter search of the own encoder over folded residuals (u = 2r for r >= 0,
// -2r - 1 otherwise). Runs hold at most 4096 residuals of 16-bit input: each u is below
// 2^20, so every sum over a run stays within 32 bits.
struct FlacRicePlanner {
  // The best single parameter for `count` residuals: k0 = the smallest k (0-29, else 30)
  // with count × 2^k >= Σu, then k0 - 1 and k0 + 1 are tried and kept when strictly cheaper.
  // An empty run gives parameter 0 and 0 bits.
  static RiceChoice bestParameter(const uint32_t* u, int count);

  // The cheapest plan over partition orders 0-4 for the residuals of a block of n samples
  // with `order` warm-up samples (u holds n - order values); the lower order wins a tie.
  // False when no partition order fits the block.
  static bool plan(const uint32_t* u, int n, int order, RicePlan& plan);
};

}  // namespace orvane
