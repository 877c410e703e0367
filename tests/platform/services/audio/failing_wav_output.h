#pragma once

#include <QString>
#include <memory>

#include "platform/src/services/audio/wav_output.h"

namespace orvane::platform::testing {

// A real file whose n-th write (counting from 1, the placeholder header included) writes only
// `partialBytes` of its bytes and then fails; its truncation may be made to fail as well.
struct WriteFailure {
  int failingWrite = 0;  // 0: no write fails
  qint64 partialBytes = 0;
  bool truncateFails = false;
};

std::unique_ptr<WavOutput> failingWavOutput(const QString& path, WriteFailure failure);

}  // namespace orvane::platform::testing
