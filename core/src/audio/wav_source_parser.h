#pragma once

#include "core/src/audio/byte_source.h"
#include "core/src/audio/wav_source_info.h"

namespace orvane {

// Reads the RIFF/WAVE container of a source in any common layout (integer or float samples,
// extensible format, extra chunks, a streaming writer's open-ended data size). Touches only
// the chunk headers and the "fmt " body; throws AudioConversionException whose message
// begins with "unable to read source file: ".
WavSourceInfo parseWavSourceFrom(const ByteSource& source);

// Throws AudioConversionException when the samples are not in a form the decoder reads.
void requireDecodableWav(const WavSourceInfo& info);

}  // namespace orvane
