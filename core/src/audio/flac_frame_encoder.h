#pragma once

#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/src/audio/bit_writer.h"
#include "core/src/audio/flac_rice_planner.h"

namespace orvane {

// Encodes one block of 16-bit mono samples at 16 kHz as a complete FLAC frame: header with
// CRC-8, one CONSTANT, VERBATIM or FIXED sub-frame with partitioned Rice residuals, CRC-16.
// Keeps its buffers between frames; not thread-safe.
class FlacFrameEncoder {
 public:
  static constexpr int kMaxBlockSize = 4096;
  static constexpr int kMaxFixedOrder = 4;

  FlacFrameEncoder();

  // The frame for `samples` (1 to kMaxBlockSize of them) numbered `frameNumber`. The view
  // stays valid until the next call.
  QByteArrayView encode(std::span<const int16_t> samples, uint64_t frameNumber);

  // Block-size code of the frame header for a block of n samples: the format's own code for
  // the common sizes, else 6 (n - 1 follows in 8 bits) or 7 (in 16 bits).
  static int blockSizeCode(int n);

 private:
  void writeHeader(int n, uint64_t frameNumber);
  void writeSubframe(std::span<const int16_t> s);
  // Fills folded_[order] with the folded residuals of the fixed predictor of that order.
  void computeResiduals(std::span<const int16_t> s, int order);
  void writeResiduals(int n, int order, const RicePlan& plan);

  BitWriter writer_;
  // Residuals mapped to unsigned values (2r for r >= 0, -2r - 1 otherwise), one row per order.
  std::array<std::vector<uint32_t>, kMaxFixedOrder + 1> folded_;
};

}  // namespace orvane
