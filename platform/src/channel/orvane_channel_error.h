#pragma once

#include <QLatin1String>
#include <QString>
#include <exception>
#include <optional>
#include <string>
#include <variant>

#include "engine/src/encodable_value.h"
#include "engine/src/method_result.h"

namespace orvane::platform {

// The error codes of the platform channel.
namespace channel_code {
inline constexpr QLatin1String invalidArgument{"invalid_argument"};
inline constexpr QLatin1String ioFailed{"io_failed"};
inline constexpr QLatin1String settingsFailed{"settings_failed"};
inline constexpr QLatin1String injectFailed{"inject_failed"};
inline constexpr QLatin1String clipboardFailed{"clipboard_failed"};
inline constexpr QLatin1String overlayFailed{"overlay_failed"};
inline constexpr QLatin1String hotkeyFailed{"hotkey_failed"};
inline constexpr QLatin1String updaterFailed{"updater_failed"};
inline constexpr QLatin1String notSupported{"not_supported"};
inline constexpr QLatin1String audioCaptureFailed{"audio_capture_failed"};
}  // namespace channel_code

// A refusal of the native side: a code of channel_code, an English message for logs and
// developers, and the system's error number when the failure came from a system call. On the
// wire the details are {"platformCode": n} when there is one, else an empty map, never null; a
// refused folder adds "folder" (its path) and "refusal" (why, FolderRefusal's wire name).
class OrvaneChannelError : public std::exception {
 public:
  OrvaneChannelError(QString code, QString message, std::optional<qint64> platformCode = {});
  // With further text entries in the details (a refused folder: "folder" and "refusal").
  OrvaneChannelError(QString code, QString message, std::optional<qint64> platformCode,
                     engine::EncodableMap moreDetails);

  const QString& code() const { return code_; }
  const QString& message() const { return message_; }
  const std::optional<qint64>& platformCode() const { return platformCode_; }
  engine::EncodableMap details() const;
  const char* what() const noexcept override { return what_.c_str(); }

  // Answers the call with this error.
  void answer(const engine::MethodResult& result) const;

  // A channel error for anything thrown: a channel error unchanged, keeping its own code;
  // otherwise `code` with the error's text as message, and its system error number (of a
  // std::system_error or a file failure) as platform code.
  static OrvaneChannelError wrap(const std::exception_ptr& error, const QString& code);

  bool operator==(const OrvaneChannelError& other) const {
    return code_ == other.code_ && message_ == other.message_ &&
           platformCode_ == other.platformCode_;
  }

 private:
  QString code_;
  QString message_;
  std::optional<qint64> platformCode_;
  engine::EncodableMap moreDetails_;
  std::string what_;
};

// What a service hands back when it answers later: a value or a channel error.
template <typename T>
using Outcome = std::variant<T, OrvaneChannelError>;

}  // namespace orvane::platform
