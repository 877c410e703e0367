#pragma once

#include <QString>
#include <exception>
#include <string>

namespace orvane::platform {

// A request that a native service refused, with the message the channel answers.
class ServiceRefusal : public std::exception {
 public:
  explicit ServiceRefusal(QString message)
      : message_(std::move(message)), what_(message_.toStdString()) {}
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  QString message_;
  std::string what_;
};

}  // namespace orvane::platform
