#pragma once

#include <cstdint>
#include <vector>

#include "core/src/audio/byte_source.h"
#include "core/src/audio/wav_source_info.h"

namespace orvane {

// Turns a WAV source's frames into one mono signal of real numbers (nominally -1 to 1): each
// frame becomes the mean of its channels. Reads the data in bounded blocks, so a source of
// any length is decoded in pieces.
class WavMonoDecoder {
 public:
  // Throws AudioConversionException when the sample form is not supported.
  WavMonoDecoder(const ByteSource& source, const WavSourceInfo& info);

  int64_t frameCount() const { return info_.frameCount(); }
  int64_t framesLeft() const { return frameCount() - nextFrame_; }
  // Decodes up to `maxFrames` further frames into `out` (replacing its content); empty at
  // the end.
  void next(int64_t maxFrames, std::vector<double>& out);

 private:
  const ByteSource& source_;
  WavSourceInfo info_;
  int64_t nextFrame_ = 0;
  QByteArray raw_;
};

}  // namespace orvane
