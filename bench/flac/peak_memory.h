#pragma once

namespace orvane::bench {

// Writes a meeting of `hours` as two 16 kHz WAV recordings (microphone and system audio),
// mixes them and encodes the mix with the own encoder, as the application does at the end of
// a meeting, and prints the peak resident memory (VmHWM) before and after. Returns the exit
// status.
int runPeakMemory(double hours);

}  // namespace orvane::bench
