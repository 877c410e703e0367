/*
 * Decodes an in-memory FLAC stream with libFLAC and records what the decoder saw, and can also put
 * such bytes before the command-line tool for a second verdict. decodeWithLibFlac owns the result
 * and lends it, with the input, to the callbacks through one DecodeContext, which libFLAC hands
 * back as the untyped data pointer. The callbacks run inside the decoder calls, so a context on
 * the stack lives long enough. The two PCM helpers convert between samples and little-endian bytes
 * without depending on the host's byte order.
 */
#include "tests/core/audio/flac_reference_decoder.h"

#include <FLAC/stream_decoder.h>

#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

namespace orvane::test {

namespace {

// Holds borrowed pointers only: the input and the result must outlive the decoder. position counts
// the bytes already handed over.
struct DecodeContext {
  const QByteArray* input = nullptr;
  qsizetype position = 0;
  ReferenceDecode* result = nullptr;
};

FLAC__StreamDecoderReadStatus readCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                           size_t* bytes, void* data) {
  auto* context = static_cast<DecodeContext*>(data);
  const qsizetype left = context->input->size() - context->position;
  if (left <= 0) {
    *bytes = 0;
    return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
  }
  // On entry *bytes is the room in the buffer, on return the count delivered. With 100 bytes left
  // and room for 8192, 100 are copied, and the next call reports the end of the stream.
  const size_t take = std::min(*bytes, static_cast<size_t>(left));
  std::memcpy(buffer, context->input->constData() + context->position, take);
  context->position += static_cast<qsizetype>(take);
  *bytes = take;
  return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderWriteStatus writeCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                             const FLAC__int32* const buffer[], void* data) {
  auto* result = static_cast<DecodeContext*>(data)->result;
  ReferenceFrame info;
  info.blockSize = frame->header.blocksize;
  info.number = frame->header.number.frame_number;
  // Only channel 0 is recorded, here and in the sample loop below, so the result describes a mono
  // stream in full.
  const FLAC__Subframe& sub = frame->subframes[0];
  info.subframeType = sub.type;
  // sub.data is a union, so the fixed member may be read only for this type. Other sub-frames keep
  // order 0 and an empty parameter list.
  if (sub.type == FLAC__SUBFRAME_TYPE_FIXED) {
    info.order = sub.data.fixed.order;
    const auto& method = sub.data.fixed.entropy_coding_method;
    info.rice2 = method.type == FLAC__ENTROPY_CODING_METHOD_PARTITIONED_RICE2;
    info.partitionOrder = method.data.partitioned_rice.order;
    // A partition order of n means 2^n partitions with one parameter each: order 3 gives 8
    // entries.
    for (uint32_t i = 0; i < (1u << info.partitionOrder); ++i)
      info.riceParameters.push_back(method.data.partitioned_rice.contents->parameters[i]);
  }
  result->frames.push_back(info);
  // libFLAC delivers 32-bit values; the narrowing is lossless for streams of up to 16 bits per
  // sample.
  for (uint32_t i = 0; i < frame->header.blocksize; ++i)
    result->samples.push_back(static_cast<int16_t>(buffer[0][i]));
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void metadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                      void* data) {
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
    return;
  auto* result = static_cast<DecodeContext*>(data)->result;
  const auto& info = metadata->data.stream_info;
  result->sampleRate = info.sample_rate;
  result->channels = info.channels;
  result->bitsPerSample = info.bits_per_sample;
  result->totalSamples = info.total_samples;
  // The explicit length keeps zero bytes inside the digest, and the copy is needed because
  // libFLAC's metadata is valid only during the callback.
  result->md5 = QByteArray(reinterpret_cast<const char*>(info.md5sum), 16);
}

// libFLAC may resynchronise and go on after an error, so the texts accumulate, separated by
// spaces.
void errorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data) {
  auto* result = static_cast<DecodeContext*>(data)->result;
  result->error += QString::fromUtf8(FLAC__StreamDecoderErrorStatusString[status]) + u' ';
}

}  // namespace

ReferenceDecode decodeWithLibFlac(const QByteArray& flac) {
  ReferenceDecode result;
  DecodeContext context{&flac, 0, &result};
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  // Has to come before the init call; libFLAC refuses the setting on an initialised decoder.
  FLAC__stream_decoder_set_md5_checking(decoder, true);
  // The four null callbacks are seek, tell, length and end-of-file, which a purely sequential
  // decode can do without.
  if (FLAC__stream_decoder_init_stream(decoder, readCallback, nullptr, nullptr, nullptr, nullptr,
                                       writeCallback, metadataCallback, errorCallback,
                                       &context) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    result.error = QStringLiteral("init failed");
    FLAC__stream_decoder_delete(decoder);
    return result;
  }
  const bool decoded = FLAC__stream_decoder_process_until_end_of_stream(decoder);
  // finish delivers the MD5 verdict, so it is called before delete, which would discard it.
  const bool md5Matches = FLAC__stream_decoder_finish(decoder);
  FLAC__stream_decoder_delete(decoder);
  if (!md5Matches)
    result.error += QStringLiteral("MD5 mismatch ");
  // Processing can return true although a frame was damaged, so the collected error text counts as
  // well.
  result.ok = decoded && md5Matches && result.error.isEmpty();
  return result;
}

bool passesFlacTest(const QByteArray& flac, QString* output) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("probe.flac"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(flac) != flac.size())
    return false;
  // Closing flushes QFile's buffer, so the tool reads the complete file.
  file.close();
  QProcess process;
  // Merging puts the tool's diagnostics from stderr into what readAll returns.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral("flac"), {QStringLiteral("-t"), QStringLiteral("-s"), path});
  // Also false when the tool could not be started; output is then left untouched.
  if (!process.waitForFinished(60000))
    return false;
  if (output)
    *output = QString::fromUtf8(process.readAll());
  // The exit code means something only after a normal exit, hence both checks.
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QByteArray pcmBytes(const std::vector<int16_t>& samples) {
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(samples.size()) * 2);
  for (int16_t s : samples) {
    // Low byte first: -2 becomes FE FF.
    bytes.append(static_cast<char>(s & 0xFF));
    bytes.append(static_cast<char>((s >> 8) & 0xFF));
  }
  return bytes;
}

std::vector<int16_t> pcmSamples(const QByteArray& bytes) {
  std::vector<int16_t> samples;
  // The bound drops an odd last byte. The uint8_t casts prevent sign extension: FE FF gives 0xFE |
  // 0xFF00 = 65534, which becomes -2 as int16_t.
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                           (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  return samples;
}

}  // namespace orvane::test
