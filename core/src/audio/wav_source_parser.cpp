/*
 * Walks the chunks of a RIFF/WAVE source until it reaches the sample data, collecting the layout
 * on the way. Parsing accepts some layouts that cannot be decoded, so requireDecodableWav is a
 * separate check to make before decoding. Container problems end in unreadable, which gives them a
 * common message prefix.
 */
#include "core/src/audio/wav_source_parser.h"

#include "core/src/audio/audio_conversion_exception.h"

namespace orvane {

namespace {

[[noreturn]] void unreadable(const QString& message) {
  throw AudioConversionException(QStringLiteral("unable to read source file: ") + message);
}

WavSourceInfo parseChunks(const ByteSource& source) {
  if (source.size() < 12)
    unreadable(QStringLiteral("WAV too short"));
  if (!source.hasTag(0, "RIFF") || !source.hasTag(8, "WAVE"))
    unreadable(QStringLiteral("not a RIFF/WAVE file"));

  bool haveFormat = false;
  WavSourceInfo info;
  int64_t offset = 12;
  // Every step moves forward by at least the 8-byte chunk header.
  while (source.contains(offset, 8)) {
    const int64_t body = offset + 8;
    // Held in 64 bits, so adding a size near 4 GiB to the offset does not overflow.
    const int64_t declared = source.u32le(offset + 4);
    if (source.hasTag(offset, "fmt ")) {
      if (!source.contains(body, 16))
        unreadable(QStringLiteral("truncated fmt chunk"));
      int tag = source.u16le(body);
      info.channels = source.u16le(body + 2);
      info.sampleRate = source.u32le(body + 4);
      info.bitsPerSample = source.u16le(body + 14);
      // An extensible header keeps the real tag 24 bytes into the body; if the chunk is too short
      // to hold it, integer samples are assumed.
      if (tag == 0xFFFE)
        tag = declared >= 40 && source.contains(body + 24, 2) ? source.u16le(body + 24) : 1;
      if (tag == 1)
        info.encoding = WavSampleEncoding::integer;
      else if (tag == 3)
        info.encoding = WavSampleEncoding::floatingPoint;
      else
        unreadable(QStringLiteral("unsupported WAV format tag %1").arg(tag));
      haveFormat = true;
    } else if (source.hasTag(offset, "data")) {
      // The walk ends at the data chunk, so a format chunk after it would not be seen.
      if (!haveFormat)
        unreadable(QStringLiteral("data chunk before fmt chunk"));
      const int64_t remaining = source.size() - body;
      info.dataOffset = body;
      // A declared 1000 bytes with 600 present gives 600. The open-ended marker has its own test
      // because more than 4 GiB may remain.
      info.dataLength = declared == 0xFFFFFFFF || declared > remaining ? remaining : declared;
      return info;
    }
    // Chunks start at even distances: a 5-byte body at 20 is followed by a pad byte, and the next
    // header is at 26.
    offset = body + declared + (declared & 1);
  }
  unreadable(QStringLiteral("no data chunk"));
}

}  // namespace

WavSourceInfo parseWavSourceFrom(const ByteSource& source) {
  try {
    return parseChunks(source);
  } catch (const ByteRangeException& e) {
    unreadable(e.message());
  }
}

void requireDecodableWav(const WavSourceInfo& info) {
  const int bits = info.bitsPerSample;
  // bytesPerSample drops a remainder, so 12 bits would otherwise count as one byte.
  if (bits <= 0 || bits % 8 != 0)
    throw AudioConversionException(QStringLiteral("unsupported bit depth %1").arg(bits));
  if (info.channels < 1)
    throw AudioConversionException(QStringLiteral("unsupported channel count"));
  if (info.encoding == WavSampleEncoding::floatingPoint) {
    if (bits != 32 && bits != 64)
      throw AudioConversionException(QStringLiteral("unsupported float width %1").arg(bits));
  } else if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    throw AudioConversionException(QStringLiteral("unsupported bit depth %1").arg(bits));
  }
}

}  // namespace orvane
