#pragma once

#include <QMap>
#include <QString>
#include <optional>

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A failed call on the platform channel. `code` is the lower-case error code of the native
// side ("invalid_argument", "io_failed", ...), "not_supported" for a missing implementation or
// "protocol_violation" from the contract check; `method` the channel method ("events" for the
// event channel); `message()` the native side's English message, empty when it gave none.
class OrvanePlatformException : public OrvaneException {
 public:
  OrvanePlatformException(QString code, QString method, QString message = {},
                          std::optional<qint64> platformCode = std::nullopt,
                          QMap<QString, QString> detailTexts = {})
      : OrvaneException(std::move(message)),
        code_(std::move(code)),
        method_(std::move(method)),
        platformCode_(platformCode),
        detailTexts_(std::move(detailTexts)) {}

  const QString& code() const { return code_; }
  const QString& method() const { return method_; }
  const std::optional<qint64>& platformCode() const { return platformCode_; }
  // The text entries of the error's details (a refused folder's "folder" and "refusal").
  const QMap<QString, QString>& detailTexts() const { return detailTexts_; }

  // "OrvanePlatformException(<code>) in <method>", then ": <message>" when there is one, then
  // " [platformCode=<n>]" when there is one.
  QString toString() const override {
    QString text =
        QStringLiteral("OrvanePlatformException(") + code_ + QStringLiteral(") in ") + method_;
    if (!message().isEmpty())
      text += QStringLiteral(": ") + message();
    if (platformCode_)
      text += QStringLiteral(" [platformCode=") + QString::number(*platformCode_) + u']';
    return text;
  }

 private:
  QString code_;
  QString method_;
  std::optional<qint64> platformCode_;
  QMap<QString, QString> detailTexts_;
};

}  // namespace orvane
