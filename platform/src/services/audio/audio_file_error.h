#pragma once

#include <QString>

namespace orvane::platform {

// A failed file operation of the native audio services: the system's error number (0 when the
// failure has none) and a message that names what failed.
struct AudioFileError {
  int code = 0;
  QString message;

  bool operator==(const AudioFileError&) const = default;
};

// "<what>: <the system's text for errorNumber>", with errorNumber as code.
AudioFileError systemFileError(const QString& what, int errorNumber);

}  // namespace orvane::platform
