/*
 * Wraps a real WAV output and forwards its calls, except that one chosen write stops partway and
 * truncation can be made to fail, so the file on disk keeps what was written before the fault.
 */
#include "tests/platform/services/audio/failing_wav_output.h"

#include <cerrno>
#include <stdexcept>

namespace orvane::platform::testing {

namespace {

class FailingWavOutput final : public WavOutput {
 public:
  FailingWavOutput(std::unique_ptr<WavOutput> real, WriteFailure failure)
      : real_(std::move(real)), failure_(failure) {}

  std::optional<AudioFileError> writeAt(qint64 offset, std::span<const char> bytes) override {
    // The count rises before the comparison, so the first write is 1 and a failingWrite of 0
    // matches none. With failingWrite 2, the third write goes through again.
    if (++writes_ != failure_.failingWrite)
      return real_->writeAt(offset, bytes);
    const auto part = static_cast<std::size_t>(failure_.partialBytes);
    // The clamp keeps first() within the span when partialBytes exceeds it; a real error wins over
    // the injected one.
    if (auto error = real_->writeAt(offset, bytes.first(std::min(part, bytes.size()))))
      return error;
    return systemFileError(QStringLiteral("injected write failure"), ENOSPC);
  }

  std::optional<AudioFileError> truncate(qint64 length) override {
    if (failure_.truncateFails)
      return systemFileError(QStringLiteral("injected truncate failure"), EIO);
    return real_->truncate(length);
  }

  std::optional<AudioFileError> close() override { return real_->close(); }

 private:
  std::unique_ptr<WavOutput> real_;
  WriteFailure failure_;
  int writes_ = 0;
};

}  // namespace

std::unique_ptr<WavOutput> failingWavOutput(const QString& path, WriteFailure failure) {
  auto real = createWavOutputFile(path);
  if (auto* error = std::get_if<AudioFileError>(&real))
    throw std::runtime_error(error->message.toStdString());
  return std::make_unique<FailingWavOutput>(std::move(std::get<std::unique_ptr<WavOutput>>(real)),
                                            failure);
}

}  // namespace orvane::platform::testing
