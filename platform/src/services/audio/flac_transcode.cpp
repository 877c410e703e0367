/*
 * Converts an audio file that libsndfile can read into a mono 16-bit FLAC file in a target folder.
 * transcodeToFlacFile checks the source, settles the output path and clears an earlier file there;
 * encode then reads, mixes down, resamples and writes block by block. Failures come back as
 * AudioTranscodeError values, and a failed or empty encode has its output removed. The finished
 * file is opened again to confirm it and to take its duration. The closing functions translate the
 * result and the errors for the channel.
 */
#include "platform/src/services/audio/flac_transcode.h"

#include <fcntl.h>
#include <sndfile.h>
#include <soxr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/src/services/audio/audio_file_error.h"

namespace orvane::platform {

namespace {

// Frames asked for in one read; a stop request is noticed once per block of this size.
constexpr sf_count_t kBlockFrames = 16384;
constexpr double kTargetRate = TranscodedAudio::kSampleRate;
// Headroom of the output block beyond the resampled size of one input block.
constexpr std::size_t kOutputHeadroomFrames = 1024;
// libsndfile reads 16-bit samples as x / 32768; writing back with the same scale is exact.
constexpr float kInt16Scale = 32768.0f;

using Failure = AudioTranscodeError;
using Kind = AudioTranscodeError::Kind;

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

struct SoxrDeleter {
  void operator()(soxr_t resampler) const { soxr_delete(resampler); }
};
using SoxrHandle = std::unique_ptr<std::remove_pointer_t<soxr_t>, SoxrDeleter>;

// A descriptor closed when it goes; declared before the SNDFILE that writes through it, so
// that the stream is completed first.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  // A copy would close the same descriptor a second time.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

Failure conversionFailed(const QString& message) {
  return {Kind::conversionFailed, message, std::nullopt};
}

// Carries no message, as transcodeChannelError has a fixed text for this kind.
Failure emptyOutput() {
  return {Kind::emptyOutput, QString(), std::nullopt};
}

// Gives two spellings of one path the same text: "/a/./b/../c.wav" becomes "/a/c.wav". Symbolic
// links are not resolved.
QString standardized(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// libsndfile shortens a WAV file whose data chunk runs past the end of the file to what is
// there, and only says so in its log ("data : 64000 (should be 40000)"). The frame count of
// the declared length and the count present, when the file was cut short.
std::optional<std::pair<sf_count_t, sf_count_t>> cutShortWav(SNDFILE* file, const SF_INFO& info) {
  const int major = info.format & SF_FORMAT_TYPEMASK;
  if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX)
    return std::nullopt;
  std::vector<char> log(8192, '\0');
  sf_command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
  // The multiline option lets ^ match at the start of each log line, not just at the start of the
  // log. Being static, the pattern is built once.
  static const QRegularExpression dataLine(
      QStringLiteral(R"(^data\s*:\s*(\d+)\s*\(should be (\d+)\))"),
      QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = dataLine.match(QString::fromLatin1(log.data()));
  if (!match.hasMatch())
    return std::nullopt;
  const qint64 declared = match.captured(1).toLongLong();
  const qint64 present = match.captured(2).toLongLong();
  // 0 and 0xFFFFFFFF are the sizes streaming writers leave: "up to the end of the file".
  if (declared <= present || declared == 0 || declared == 0xFFFFFFFFLL || info.frames <= 0)
    return std::nullopt;
  // The log counts bytes while the caller wants frames. With 40000 bytes present and 20000 frames
  // read from the header, a frame takes 2 bytes.
  const qint64 bytesPerFrame = present / info.frames;
  // Encodings that pack more than one frame into a byte come out as 0 and are not judged.
  if (bytesPerFrame <= 0)
    return std::nullopt;
  // The count present comes first and the declared one second, the order in which readFailure
  // takes them: 64000 declared bytes against 40000 present give 20000 and 32000.
  return std::pair{static_cast<sf_count_t>(present / bytesPerFrame),
                   static_cast<sf_count_t>(declared / bytesPerFrame)};
}

QString readFailure(sf_count_t at, sf_count_t of) {
  return QStringLiteral("source read failed at frame %1 of %2").arg(at).arg(of);
}

// Writes the resampled mono blocks as 16-bit samples; the number of frames written or the failure.
class FlacSink {
 public:
  explicit FlacSink(SNDFILE* out) : out_(out) {}

  std::optional<Failure> write(const float* samples, std::size_t count) {
    // The resampler may take in a block without giving anything out yet, which is not a failure.
    if (count == 0)
      return std::nullopt;
    pcm_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      // A full-scale sample of 1.0 scales to 32768, one more than 16 bits hold, and resampling can
      // overshoot further; the clamp cuts both to 32767, where a bare cast could not represent
      // them.
      const float scaled = std::nearbyint(samples[i] * kInt16Scale);
      pcm_[i] = static_cast<short>(std::clamp(scaled, -32768.0f, 32767.0f));
    }
    const auto wanted = static_cast<sf_count_t>(count);
    if (sf_writef_short(out_, pcm_.data(), wanted) != wanted)
      return conversionFailed(QString::fromUtf8(sf_strerror(out_)));
    written_ += wanted;
    return std::nullopt;
  }

  sf_count_t written() const { return written_; }

 private:
  SNDFILE* out_;
  std::vector<short> pcm_;
  sf_count_t written_ = 0;
};

// Reads, mixes down, resamples and writes; the number of frames written.
std::variant<sf_count_t, Failure> encode(SNDFILE* in, const SF_INFO& inInfo,
                                         const QString& outputPath, const std::stop_token& stop) {
  SF_INFO outInfo{};
  outInfo.samplerate = TranscodedAudio::kSampleRate;
  outInfo.channels = 1;
  outInfo.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  // Made here rather than by libsndfile, whose files take the umask's mode: private like every
  // file of the application, and never written through a link put in its place.
  const FileDescriptor file(::open(QFile::encodeName(outputPath).constData(),
                                   O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.get() < 0) {
    const AudioFileError error =
        systemFileError(QStringLiteral("cannot create %1").arg(outputPath), errno);
    return Failure{Kind::fileSystem, error.message, error.code};
  }
  // SF_FALSE leaves closing the descriptor to `file`; otherwise it would be closed twice.
  SndfileHandle out(sf_open_fd(file.get(), SFM_WRITE, &outInfo, SF_FALSE));
  if (!out)
    return Failure{Kind::unsupportedTargetFormat, QString(), std::nullopt};

  soxr_error_t error = nullptr;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  // One channel is enough, because the mix down comes before the resampling.
  SoxrHandle resampler(
      soxr_create(inInfo.samplerate, kTargetRate, 1, &error, &io, &quality, nullptr));
  if (!resampler || error)
    return Failure{Kind::unsupportedTargetFormat, QString(), std::nullopt};

  const auto channels = static_cast<std::size_t>(inInfo.channels);
  std::vector<float> interleaved(static_cast<std::size_t>(kBlockFrames) * channels);
  std::vector<float> mono(static_cast<std::size_t>(kBlockFrames));
  // At most 16 times the input block: the source rate is at least kMinSourceSampleRate.
  const auto outCapacity =
      static_cast<std::size_t>(kTargetRate / inInfo.samplerate * kBlockFrames) +
      kOutputHeadroomFrames;
  // A 48000 Hz source turns a block of 16384 frames into 5461, so the buffer holds 6485 with the
  // headroom.
  std::vector<float> resampled(outCapacity);
  FlacSink sink(out.get());

  // Frames a source of unknown length reports; it is then read to its end.
  const bool lengthKnown = inInfo.frames < SF_COUNT_MAX;
  sf_count_t read = 0;
  while (!lengthKnown || read < inInfo.frames) {
    if (stop.stop_requested())
      return Failure{Kind::stopped, QString(), std::nullopt};
    // The last read is cut to what remains: 40000 frames are read as 16384, 16384 and 7232.
    const sf_count_t want =
        lengthKnown ? std::min(kBlockFrames, inInfo.frames - read) : kBlockFrames;
    const sf_count_t got = sf_readf_float(in, interleaved.data(), want);
    if (got <= 0) {
      // Running dry before the declared count is a failure; for a source of unknown length it is
      // the normal end.
      if (lengthKnown)
        return conversionFailed(readFailure(read, inInfo.frames));
      break;
    }
    read += got;
    for (sf_count_t f = 0; f < got; ++f) {
      float sum = 0;
      for (std::size_t c = 0; c < channels; ++c)
        sum += interleaved[static_cast<std::size_t>(f) * channels + c];
      // The average, unlike the sum, stays within the range of the channels: two at 0.8 give 0.8,
      // not 1.6.
      mono[static_cast<std::size_t>(f)] = sum / static_cast<float>(channels);
    }
    std::size_t consumed = 0;
    // One input block may come out in more than one output block.
    while (consumed < static_cast<std::size_t>(got)) {
      std::size_t used = 0;
      std::size_t produced = 0;
      error = soxr_process(resampler.get(), mono.data() + consumed,
                           static_cast<std::size_t>(got) - consumed, &used, resampled.data(),
                           resampled.size(), &produced);
      if (error)
        return conversionFailed(QString::fromUtf8(error));
      if (auto failed = sink.write(resampled.data(), produced))
        return *failed;
      consumed += used;
      // With no input taken and no output given, another round would change nothing and the loop
      // would never end.
      if (used == 0 && produced == 0)
        break;
    }
  }
  // Drain what the resampler holds back.
  for (;;) {
    std::size_t produced = 0;
    // A null input tells soxr that the source has ended. It may hand out its tail over several
    // calls, so the loop goes on until one gives nothing.
    error = soxr_process(resampler.get(), nullptr, 0, nullptr, resampled.data(), resampled.size(),
                         &produced);
    if (error)
      return conversionFailed(QString::fromUtf8(error));
    if (produced == 0)
      break;
    if (auto failed = sink.write(resampled.data(), produced))
      return *failed;
  }
  out.reset();  // completes the FLAC stream
  return sink.written();
}

// Rounds to the nearest millisecond, halves upwards: at 16000 Hz, 24007 frames are 1500 ms and
// 24008 frames, exactly 1500.5, are 1501.
qint64 roundedMs(sf_count_t frames) {
  return std::llround(static_cast<double>(frames) * 1000.0 / kTargetRate);
}

}  // namespace

// Runs the whole conversion on the calling thread. The stop token is looked at only before each
// block is read, so a request that comes after the last block no longer prevents a result.
std::variant<TranscodedAudio, AudioTranscodeError> transcodeToFlacFile(const QString& sourcePath,
                                                                       const QString& targetFolder,
                                                                       std::stop_token stop) {
  // libsndfile expects the format field to be zero when a file is opened for reading.
  SF_INFO inInfo{};
  SndfileHandle in(sf_open(QFile::encodeName(sourcePath).constData(), SFM_READ, &inInfo));
  if (!in)
    return Failure{Kind::cannotReadSource, QString::fromUtf8(sf_strerror(nullptr)), std::nullopt};
  // Channels and rate come from the file's header. encode sizes its buffers by them and divides by
  // them, so both are bounded before it runs.
  if (inInfo.channels < 1 || inInfo.channels > kMaxSourceChannels)
    return Failure{Kind::cannotReadSource,
                   QStringLiteral("the source declares %1 channels").arg(inInfo.channels),
                   std::nullopt};
  if (inInfo.samplerate < kMinSourceSampleRate || inInfo.samplerate > kMaxSourceSampleRate)
    return Failure{
        Kind::cannotReadSource,
        QStringLiteral("the source declares a sample rate of %1 Hz").arg(inInfo.samplerate),
        std::nullopt};
  const int sourceRate = inInfo.samplerate;

  std::error_code made;
  std::filesystem::create_directories(QFile::encodeName(targetFolder).toStdString(), made);
  // A folder that already exists is not an error here.
  if (made) {
    const AudioFileError error = systemFileError(
        QStringLiteral("cannot create the folder %1").arg(targetFolder), made.value());
    return Failure{Kind::fileSystem, error.message, error.code};
  }
  // Only the last suffix is replaced: "talk.part1.wav" becomes "talk.part1.flac".
  const QString output =
      QDir(targetFolder)
          .filePath(QFileInfo(sourcePath).completeBaseName() + QStringLiteral(".flac"));
  // Without this check a FLAC source lying in the target folder would be its own output and be
  // deleted below. A "talk.wav" there passes, since its output is "talk.flac".
  if (standardized(output) == standardized(sourcePath))
    return conversionFailed(
        QStringLiteral("target directory must differ from the source directory: ") + targetFolder);
  // libsndfile would read the shortened file to its end without an error, so the cut has to be
  // reported before encoding.
  if (const auto cut = cutShortWav(in.get(), inInfo))
    return conversionFailed(readFailure(cut->first, cut->second));

  // encode creates its file with O_EXCL, which fails when the name is taken. Removing the earlier
  // output only now leaves it in place when the source was refused above.
  QFile::remove(output);
  auto encoded = encode(in.get(), inInfo, output, stop);
  if (auto* failed = std::get_if<Failure>(&encoded)) {
    // A half-written FLAC must never look like a recording.
    QFile::remove(output);
    return *failed;
  }
  if (std::get<sf_count_t>(encoded) < 1) {
    QFile::remove(output);
    return emptyOutput();
  }
  const QFileInfo written(output);
  if (!written.exists())
    return Failure{Kind::fileSystem, QStringLiteral("the FLAC file %1 is missing").arg(output),
                   ENOENT};
  if (written.size() <= 0) {
    QFile::remove(output);
    return emptyOutput();
  }
  // The duration comes from what a reader of the finished file sees, not from the count encode
  // returned.
  SF_INFO checkInfo{};
  SndfileHandle check(sf_open(QFile::encodeName(output).constData(), SFM_READ, &checkInfo));
  if (!check || checkInfo.frames <= 0) {
    check.reset();
    QFile::remove(output);
    return emptyOutput();
  }
  TranscodedAudio audio;
  audio.filePath = output;
  audio.durationMs = roundedMs(checkInfo.frames);
  audio.sizeBytes = written.size();
  audio.sourceSampleRate = sourceRate;
  return audio;
}

// transcodeToFlacFile fills in the first four values; the other four go out as the struct
// initialises them.
engine::EncodableMap transcodedAudioWire(const TranscodedAudio& audio) {
  return engine::EncodableMap{
      {QStringLiteral("filePath"), audio.filePath},
      {QStringLiteral("durationMs"), std::int64_t{audio.durationMs}},
      {QStringLiteral("sizeBytes"), std::int64_t{audio.sizeBytes}},
      {QStringLiteral("sourceSampleRate"), audio.sourceSampleRate},
      {QStringLiteral("sampleRate"), audio.sampleRate},
      {QStringLiteral("channels"), audio.channels},
      {QStringLiteral("codec"), audio.codec},
      {QStringLiteral("contentType"), audio.contentType},
  };
}

// Also the answer for a transcode stopped part-way, through transcodeChannelError.
OrvaneChannelError transcoderShutDown() {
  return {QString(channel_code::ioFailed),
          QStringLiteral("the transcoder shut down before this transcode")};
}

// Only an unreadable source is reported as notSupported; the other kinds share ioFailed, and a
// system error number goes along for fileSystem alone.
OrvaneChannelError transcodeChannelError(const AudioTranscodeError& error) {
  const QString io(channel_code::ioFailed);
  switch (error.kind) {
    case Kind::cannotReadSource:
      return {QString(channel_code::notSupported), error.message};
    case Kind::conversionFailed:
      return {io, error.message};
    case Kind::unsupportedTargetFormat:
      return {io, QStringLiteral("this system cannot encode 16 kHz mono FLAC")};
    case Kind::emptyOutput:
      return {io, QStringLiteral("the transcode produced no frames")};
    case Kind::stopped:
      return transcoderShutDown();
    case Kind::fileSystem:
      break;
  }
  std::optional<qint64> code;
  if (error.platformCode)
    code = *error.platformCode;
  return {io, error.message, code};
}

}  // namespace orvane::platform
