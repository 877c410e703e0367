#pragma once

#include <QString>

namespace orvane {

// The on-device recogniser's timing of one run, in seconds.
struct ASRLatencyBreakdown {
  double pcmConversion = 0;  // converting the recording to PCM
  double audioSend = 0;      // feeding the audio
  double waitFinal = 0;      // waiting for the final result
  double total = 0;          // the whole recognition

  bool operator==(const ASRLatencyBreakdown&) const = default;

  // "asr_pcm=<t>, asr_send=<t>, asr_wait_final=<t>, asr_total=<t>" (t as formatMillisToken).
  QString summaryLine() const;
};

}  // namespace orvane
