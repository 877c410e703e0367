/*
 * Encodes 16 kHz mono samples in memory with libFLAC at level 5, as the yardstick for the own
 * encoder. libFLAC hands its output to three callbacks that share one Sink, which acts as a small
 * file with a cursor. That cursor matters because libFLAC seeks back at the end to complete the
 * header.
 */
#include "bench/flac/reference_encoder.h"

#include <FLAC/stream_encoder.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace orvane::bench {

namespace {

// After a seek, position may lie before the end of bytes; the next write starts there.
struct Sink {
  QByteArray bytes;
  qsizetype position = 0;
};

// Grows the buffer only when a write passes its end. With 100 bytes held and position at 8,
// writing 34 bytes replaces them in place and moves position to 42.
FLAC__StreamEncoderWriteStatus writeBytes(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                          size_t count, uint32_t, uint32_t, void* data) {
  auto* sink = static_cast<Sink*>(data);
  const auto n = static_cast<qsizetype>(count);
  if (sink->position + n > sink->bytes.size())
    sink->bytes.resize(sink->position + n);
  std::memcpy(sink->bytes.data() + sink->position, buffer, count);
  sink->position += n;
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

FLAC__StreamEncoderSeekStatus seekTo(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* data) {
  static_cast<Sink*>(data)->position = static_cast<qsizetype>(offset);
  return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus tellPosition(const FLAC__StreamEncoder*, FLAC__uint64* offset,
                                           void* data) {
  *offset = static_cast<FLAC__uint64>(static_cast<Sink*>(data)->position);
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

}  // namespace

QByteArray encodeWithLibFlac(std::span<const int16_t> samples) {
  Sink sink;
  sink.bytes.reserve(static_cast<qsizetype>(samples.size()));
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  FLAC__stream_encoder_set_channels(encoder, 1);
  FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
  FLAC__stream_encoder_set_sample_rate(encoder, 16000);
  FLAC__stream_encoder_set_compression_level(encoder, 5);
  FLAC__stream_encoder_set_total_samples_estimate(encoder, samples.size());
  if (FLAC__stream_encoder_init_stream(encoder, writeBytes, seekTo, tellPosition, nullptr, &sink) !=
      FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    // The encoder is a raw handle, so it has to be released before the exception leaves.
    FLAC__stream_encoder_delete(encoder);
    throw std::runtime_error("libFLAC encoder did not start");
  }
  // libFLAC takes 32-bit samples; the widening is part of using it.
  std::vector<FLAC__int32> block(4096);
  // The last block may be short: 10,000 samples go in as 4,096, 4,096 and 1,808.
  for (size_t at = 0; at < samples.size(); at += block.size()) {
    const size_t n = std::min(block.size(), samples.size() - at);
    for (size_t i = 0; i < n; ++i)
      block[i] = samples[at + i];
    FLAC__stream_encoder_process_interleaved(encoder, block.data(), static_cast<uint32_t>(n));
  }
  // Flushes the last frame and rewrites the header through seekTo, so it must run before the
  // encoder is deleted and the bytes are returned.
  FLAC__stream_encoder_finish(encoder);
  FLAC__stream_encoder_delete(encoder);
  sink.bytes.resize(sink.position > sink.bytes.size() ? sink.position : sink.bytes.size());
  return sink.bytes;
}

}  // namespace orvane::bench
