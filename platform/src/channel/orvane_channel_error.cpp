/*
 * Builds the errors that answer a channel call and turns caught exceptions into such errors. The
 * code, message and details are stored at construction; answer() sends them with details(), which
 * adds the platform code to a copy of the extra entries each time it is asked. wrap() rethrows the
 * exception it is given in order to sort it by type.
 */
#include "platform/src/channel/orvane_channel_error.h"

#include <system_error>

#include "core/src/util/file_io_exception.h"
#include "core/src/util/refused_folder_exception.h"

namespace orvane::platform {

OrvaneChannelError::OrvaneChannelError(QString code, QString message,
                                       std::optional<qint64> platformCode)
    : code_(std::move(code)), message_(std::move(message)), platformCode_(platformCode) {
  // Composed from the members because the parameters have been moved from by now. Storing the text
  // keeps the pointer that what() returns valid while the error lives unchanged.
  what_ = (code_ + QStringLiteral(": ") + message_).toStdString();
}

OrvaneChannelError::OrvaneChannelError(QString code, QString message,
                                       std::optional<qint64> platformCode,
                                       engine::EncodableMap moreDetails)
    : OrvaneChannelError(std::move(code), std::move(message), platformCode) {
  moreDetails_ = std::move(moreDetails);
}

engine::EncodableMap OrvaneChannelError::details() const {
  engine::EncodableMap details = moreDetails_;
  if (platformCode_)
    details.insert(QStringLiteral("platformCode"), std::int64_t{*platformCode_});
  return details;
}

void OrvaneChannelError::answer(const engine::MethodResult& result) const {
  result.error(code_, message_, details());
}

OrvaneChannelError OrvaneChannelError::wrap(const std::exception_ptr& error, const QString& code) {
  // The pointer must hold an exception, as rethrowing a null one is undefined. The first matching
  // handler wins, so OrvaneChannelError and std::system_error, both derived from std::exception,
  // must stand before it or their code and number would be lost.
  try {
    std::rethrow_exception(error);
  } catch (const OrvaneChannelError& channel) {
    return channel;
  } catch (const std::system_error& system) {
    return {code, QString::fromLocal8Bit(system.what()), system.code().value()};
  } catch (const RefusedFolderException& refused) {
    return {code, refused.message(), std::optional<qint64>(refused.errorNumber()),
            engine::EncodableMap{{QStringLiteral("folder"), refused.folder()},
                                 {QStringLiteral("refusal"), toWireName(refused.refusal())}}};
  } catch (const FileIoException& file) {
    // Zero stands for no system error, so it becomes absent and details() leaves "platformCode"
    // out instead of sending 0.
    const std::optional<qint64> number =
        file.errorNumber() != 0 ? std::optional<qint64>(file.errorNumber()) : std::nullopt;
    return {code, file.message(), number};
  } catch (const OrvaneException& failure) {
    return {code, failure.message()};
  } catch (const std::exception& other) {
    return {code, QString::fromUtf8(other.what())};
  } catch (...) {
    return {code, QStringLiteral("unknown error")};
  }
}

}  // namespace orvane::platform
