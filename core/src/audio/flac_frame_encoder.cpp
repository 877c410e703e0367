/*
 * Turns one block of samples into a FLAC frame held in a reused BitWriter. encode writes the
 * header and its CRC-8, then the sub-frame, padding and CRC-16, an order that matters because each
 * checksum covers all bytes written before it. writeSubframe tries the fixed predictors, keeps
 * their residuals in folded_, and lets FlacRicePlanner price them before it picks the sub-frame
 * type. The returned view points into the writer's buffer, which the next call overwrites.
 */
#include "core/src/audio/flac_frame_encoder.h"

#include <algorithm>

#include "core/src/audio/flac_crc.h"
#include "core/src/audio/flac_rice_planner.h"

namespace orvane {

namespace {

// The frame number in the variable-length form of the format (1 to 7 bytes).
void writeFrameNumber(BitWriter& writer, uint64_t number) {
  if (number < 0x80) {
    writer.putBits(static_cast<uint32_t>(number), 8);
    return;
  }
  // Continuation bytes carry 6 bits each; the lead byte has (7 - bytes) bits of room.
  int bytes = 2;
  // A form of 2 to 6 bytes holds 5 * bytes + 1 bits, so 2 bytes reach 2047 and 2048 needs 3. The
  // number 200 becomes C3 88: marker C0 with the top bits 3, then 80 with the low six bits 8.
  while (bytes < 7 && number >= (uint64_t{1} << (5 * bytes + 1)))
    ++bytes;
  const int leadBits = bytes == 7 ? 0 : 7 - bytes;
  const uint32_t leadMarker = (0xFF00u >> bytes) & 0xFF;
  const auto leadValue =
      static_cast<uint32_t>(number >> (6 * (bytes - 1))) & ((1u << leadBits) - 1);
  writer.putBits(leadMarker | leadValue, 8);
  for (int i = bytes - 2; i >= 0; --i)
    writer.putBits(0x80 | static_cast<uint32_t>((number >> (6 * i)) & 0x3F), 8);
}

}  // namespace

FlacFrameEncoder::FlacFrameEncoder() {
  // The rows get their full size once, since computeResiduals writes through a raw pointer and
  // never resizes.
  for (auto& row : folded_)
    row.resize(kMaxBlockSize);
}

int FlacFrameEncoder::blockSizeCode(int n) {
  switch (n) {
    case 192:
      return 1;
    case 576:
      return 2;
    case 1152:
      return 3;
    case 2304:
      return 4;
    case 4608:
      return 5;
    case 256:
      return 8;
    case 512:
      return 9;
    case 1024:
      return 10;
    case 2048:
      return 11;
    case 4096:
      return 12;
    case 8192:
      return 13;
    case 16384:
      return 14;
    case 32768:
      return 15;
    default:
      // The size is stored as n - 1, so 8 bits reach 256. A last block of 1000 samples gets code 7
      // and stores 999.
      return n <= 256 ? 6 : 7;
  }
}

QByteArrayView FlacFrameEncoder::encode(std::span<const int16_t> samples, uint64_t frameNumber) {
  const int n = static_cast<int>(samples.size());
  Q_ASSERT(n >= 1 && n <= kMaxBlockSize);
  writer_.clear();
  writeHeader(n, frameNumber);
  // The fixed fields add up to 32 bits and the rest of the header is whole bytes, so the writer is
  // aligned as alignedBytes requires.
  writer_.putBits(FlacCrc8::compute(writer_.alignedBytes()), 8);
  writeSubframe(samples);
  writer_.alignToByte();
  writer_.putBits(FlacCrc16::compute(writer_.alignedBytes()), 16);
  return writer_.alignedBytes();
}

void FlacFrameEncoder::writeHeader(int n, uint64_t frameNumber) {
  writer_.putBits(0x3FFE, 14);  // sync code
  writer_.putBits(0, 1);        // reserved
  writer_.putBits(0, 1);        // fixed block size
  const int code = blockSizeCode(n);
  writer_.putBits(static_cast<uint32_t>(code), 4);
  writer_.putBits(5, 4);  // 16 kHz
  writer_.putBits(0, 4);  // mono
  writer_.putBits(4, 3);  // 16 bits per sample
  writer_.putBits(0, 1);  // reserved
  writeFrameNumber(writer_, frameNumber);
  if (code == 6)
    writer_.putBits(static_cast<uint32_t>(n - 1), 8);
  else if (code == 7)
    writer_.putBits(static_cast<uint32_t>(n - 1), 16);
}

void FlacFrameEncoder::computeResiduals(std::span<const int16_t> s, int order) {
  const int n = static_cast<int>(s.size());
  uint32_t* out = folded_[order].data();
  const int16_t* x = s.data();
  // The sign moves to the lowest bit so that small residuals of either sign become small numbers:
  // 3 gives 6 and -3 gives 5. At order 4 a residual stays below 16 * 32768 = 524288 in magnitude,
  // so int32_t cannot overflow.
  const auto fold = [](int32_t r) {
    return (static_cast<uint32_t>(r) << 1) ^ static_cast<uint32_t>(r >> 31);
  };
  switch (order) {
    case 0:
      for (int i = 0; i < n; ++i)
        out[i] = fold(x[i]);
      break;
    case 1:
      for (int i = 1; i < n; ++i)
        out[i - 1] = fold(int32_t{x[i]} - x[i - 1]);
      break;
    case 2:
      for (int i = 2; i < n; ++i)
        out[i - 2] = fold(int32_t{x[i]} - 2 * int32_t{x[i - 1]} + x[i - 2]);
      break;
    case 3:
      for (int i = 3; i < n; ++i)
        out[i - 3] = fold(int32_t{x[i]} - 3 * int32_t{x[i - 1]} + 3 * int32_t{x[i - 2]} - x[i - 3]);
      break;
    default:
      for (int i = 4; i < n; ++i)
        out[i - 4] = fold(int32_t{x[i]} - 4 * int32_t{x[i - 1]} + 6 * int32_t{x[i - 2]} -
                          4 * int32_t{x[i - 3]} + x[i - 4]);
      break;
  }
}

void FlacFrameEncoder::writeSubframe(std::span<const int16_t> s) {
  const int n = static_cast<int>(s.size());
  // A block of one sample always ends here, so the code below has at least two samples.
  if (std::all_of(s.begin(), s.end(), [&](int16_t v) { return v == s[0]; })) {
    writer_.putBits(0x00, 8);  // CONSTANT
    writer_.writeSigned(s[0]);
    return;
  }

  int bestOrder = 0;
  uint64_t bestEstimate = 0;
  // At most n - 1 warm-up samples leave at least one residual to code.
  const int maxOrder = std::min(kMaxFixedOrder, n - 1);
  for (int order = 0; order <= maxOrder; ++order) {
    computeResiduals(s, order);
    // Orders are compared by 16 bits per warm-up sample plus the Rice cost without partitions. The
    // full partition search then runs for the winner only; a tie keeps the lower order.
    const uint64_t estimate = 16u * static_cast<uint64_t>(order) +
                              FlacRicePlanner::bestParameter(folded_[order].data(), n - order).bits;
    if (order == 0 || estimate < bestEstimate) {
      bestOrder = order;
      bestEstimate = estimate;
    }
  }

  RicePlan plan;
  const uint64_t verbatimBits = 16u * static_cast<uint64_t>(n) + 8;
  // Both sides include the 8-bit sub-frame header, and plan.bits already includes the residual
  // header. A tie goes to VERBATIM, so Rice coding is used only when it is strictly smaller.
  if (!FlacRicePlanner::plan(folded_[bestOrder].data(), n, bestOrder, plan) ||
      16u * static_cast<uint64_t>(bestOrder) + plan.bits + 8 >= verbatimBits) {
    writer_.putBits(0x02, 8);  // VERBATIM
    for (int16_t v : s)
      writer_.writeSigned(v);
    return;
  }

  writer_.putBits(static_cast<uint32_t>(0x10 | (bestOrder << 1)), 8);  // FIXED, no wasted bits
  // The predictor needs this many earlier samples to start, so they are stored unpredicted.
  for (int i = 0; i < bestOrder; ++i)
    writer_.writeSigned(s[i]);
  writeResiduals(n, bestOrder, plan);
}

void FlacFrameEncoder::writeResiduals(int n, int order, const RicePlan& plan) {
  writer_.putBits(plan.rice2 ? 1 : 0, 2);
  writer_.putBits(static_cast<uint32_t>(plan.partitionOrder), 4);
  const int partitions = 1 << plan.partitionOrder;
  const int length = n / partitions;
  const int parameterBits = plan.rice2 ? 5 : 4;
  const uint32_t* u = folded_[order].data();
  for (int i = 0; i < partitions; ++i) {
    const int k = plan.parameters[i];
    writer_.putBits(static_cast<uint32_t>(k), parameterBits);
    // Warm-up samples count towards partition 0 but have no residual, so it is shorter by the
    // order. With n = 4096, order 2 and 8 partitions, the first covers residuals 0 to 509 and the
    // second 510 to 1021.
    const int begin = i == 0 ? 0 : length * i - order;
    const int end = length * (i + 1) - order;
    const uint32_t lowMask = (1u << k) - 1;
    for (int j = begin; j < end; ++j) {
      const uint32_t q = u[j] >> k;
      // For u = 37 and k = 3, q is 4 and the low bits are 5, so the value 13 goes out in 8 bits as
      // 00001101.
      if (q + 1 + static_cast<uint32_t>(k) <= 32) {
        // Zeros, the stop bit and the low bits in one field.
        writer_.putBits((1u << k) | (u[j] & lowMask), static_cast<int>(q) + 1 + k);
      } else {
        // The code is longer than the 32 bits putBits accepts, so the unary part and the low bits
        // go separately.
        writer_.writeUnary(q);
        // putBits needs at least one bit, and k = 0 has no low bits.
        if (k > 0)
          writer_.putBits(u[j] & lowMask, k);
      }
    }
  }
}

}  // namespace orvane
