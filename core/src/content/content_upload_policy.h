#pragma once

#include <QString>
#include <chrono>
#include <exception>

#include "core/src/api/api_error_message.h"

namespace orvane {

// The wait before the next try after `attempts` failures: none below one, then 2^(n-1) s, with
// everything above 1,799 s replaced by 1,800 s.
std::chrono::seconds contentUploadBackoff(qint64 attempts);

// The message a failed upload leaves in its record.
ApiErrorMessage contentUploadErrorMessage(const std::exception_ptr& error);

// The key alone, or the key and its arguments joined by "|" ("errorRequestFailed|internal_error").
QString contentUploadErrorText(const std::exception_ptr& error);

// False for a blank path; otherwise whether it names a regular file (links followed).
bool isReadableContentFile(const QString& path);

}  // namespace orvane
