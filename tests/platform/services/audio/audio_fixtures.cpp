/*
 * Makes audio fixtures and reads results back: it writes a sine tone through libsndfile, cuts a
 * file short to damage it, and decodes a FLAC file with libFLAC to report its length and format.
 * Decoded samples are not kept, so a caller can compare frame counts and stream properties but not
 * the sound.
 */
#include "tests/platform/services/audio/audio_fixtures.h"

#include <FLAC/stream_decoder.h>
#include <sndfile.h>

#include <QFile>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace orvane::platform::testing {

// The tone is 1000 Hz at half of full scale, the same in each channel. `format` is a libsndfile
// value that joins container and sample encoding.
void writeToneFile(const QString& path, int format, int sampleRate, int channels,
                   std::int64_t frames) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
  // With no handle to ask, libsndfile gives the reason for a failed open through a null one.
  if (!file)
    throw std::runtime_error(std::string("cannot write fixture: ") + sf_strerror(nullptr));
  // Samples are interleaved, so a block of 4096 frames takes 8192 floats in stereo.
  std::vector<float> block(static_cast<std::size_t>(channels) * 4096);
  for (std::int64_t at = 0; at < frames;) {
    // The last block may be short: 10000 frames are written as 4096, 4096 and 1808.
    const std::int64_t count = std::min<std::int64_t>(4096, frames - at);
    for (std::int64_t f = 0; f < count; ++f) {
      // Time is counted from the start of the file, not of the block, so the wave runs on without
      // a jump between blocks.
      const double t = static_cast<double>(at + f) / sampleRate;
      const auto value = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000 * t));
      for (int c = 0; c < channels; ++c)
        block[static_cast<std::size_t>(f * channels + c)] = value;
    }
    sf_writef_float(file, block.data(), count);
    at += count;
  }
  sf_close(file);
}

// Cuts by bytes, rounded down, wherever that falls in the audio data: 50 percent of 1001 bytes
// keeps 500.
void truncateFile(const QString& path, int keepPercent) {
  QFile file(path);
  if (!file.resize(file.size() * keepPercent / 100))
    throw std::runtime_error("cannot truncate fixture");
}

namespace {

// What the decoder's callbacks share. An error needs its own flag because libFLAC can report one
// and still go on to the end of the stream.
struct DecodeState {
  DecodedFlac decoded;
  bool failed = false;
};

}  // namespace

std::optional<DecodedFlac> decodeFlac(const QString& path) {
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  DecodeState state;
  const auto write = [](const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                        const FLAC__int32* const[], void* data) {
    auto* s = static_cast<DecodeState*>(data);
    // A block size counts samples per channel, so the sum is in frames. The other fields are
    // overwritten by each frame, and the last one stands.
    s->decoded.frames += frame->header.blocksize;
    s->decoded.sampleRate = frame->header.sample_rate;
    s->decoded.channels = frame->header.channels;
    s->decoded.bitsPerSample = frame->header.bits_per_sample;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  };
  const auto error = [](const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
    static_cast<DecodeState*>(data)->failed = true;
  };
  // The callbacks capture nothing, so they convert to the plain function pointers libFLAC takes;
  // `state` reaches them as the data pointer.
  const bool opened =
      FLAC__stream_decoder_init_file(decoder, QFile::encodeName(path).constData(), write, nullptr,
                                     error, &state) == FLAC__STREAM_DECODER_INIT_STATUS_OK;
  const bool decoded = opened && FLAC__stream_decoder_process_until_end_of_stream(decoder);
  // Released before the result is judged, so both returns below leave no decoder behind.
  FLAC__stream_decoder_finish(decoder);
  FLAC__stream_decoder_delete(decoder);
  if (!decoded || state.failed)
    return std::nullopt;
  return state.decoded;
}

}  // namespace orvane::platform::testing
