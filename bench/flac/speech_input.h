#pragma once

#include <cstdint>
#include <vector>

namespace orvane::bench {

// `seconds` of 16 kHz mono speech with a steady noise floor: sentences spoken by espeak-ng
// (which must be installed), brought to 16 kHz by the own converter, repeated with fresh
// noise until long enough. Deterministic for one espeak-ng version.
std::vector<int16_t> speechWithNoise(int seconds);

}  // namespace orvane::bench
