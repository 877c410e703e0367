#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace orvane {

// Base of every failure of the application logic. QCoro forwards only std::exception
// subclasses through awaits, so every failure derives from this one.
class OrvaneException : public std::exception {
 public:
  explicit OrvaneException(QString message) : message_(std::move(message)) {}

  const QString& message() const noexcept { return message_; }
  // The text form shown in logs: subclasses prefix their type and failure kind.
  virtual QString toString() const { return message_; }
  const char* what() const noexcept override {
    if (what_.isEmpty())
      what_ = toString().toUtf8();
    return what_.constData();
  }

 private:
  QString message_;
  mutable QByteArray what_;
};

}  // namespace orvane
