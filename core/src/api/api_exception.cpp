/*
 * Stores what is known about a failed call and derives two texts from it: a message key for the
 * user and a one-line technical description. Both methods switch on the kind: three kinds return
 * inside the switch, while http breaks out to the code below it.
 */
#include "core/src/api/api_exception.h"

#include "core/src/api/api_error_codes.h"

namespace orvane {

namespace {

QString orNull(const std::optional<QString>& text) {
  return text.value_or(QStringLiteral("null"));
}

}  // namespace

ApiException::ApiException(ApiErrorKind kind, QString messageText, std::optional<int> statusCode,
                           std::optional<QString> code, std::optional<QString> requestId,
                           bool cancelled)
    : OrvaneException(std::move(messageText)),
      kind_(kind),
      statusCode_(statusCode),
      code_(std::move(code)),
      requestId_(std::move(requestId)),
      cancelled_(cancelled) {}

ApiErrorMessage ApiException::errorMessage() const {
  switch (kind_) {
    case ApiErrorKind::transport:
      return {QStringLiteral("errorNetwork"), {}};
    case ApiErrorKind::decoding:
      return {QStringLiteral("errorDecoding"), {}};
    case ApiErrorKind::notSignedIn:
      return {QStringLiteral("errorNotSignedIn"), {}};
    // The switch has no default label, so a compiler that checks enum switches can report a newly
    // added kind; until it gets a case, it is treated as http.
    case ApiErrorKind::http:
      break;
  }
  return apiErrorMessageForCode(code_.value_or(QStringLiteral("internal_error")));
}

QString ApiException::toString() const {
  switch (kind_) {
    case ApiErrorKind::transport:
      return QStringLiteral("ApiException.transport(") + message() + u')';
    case ApiErrorKind::decoding:
      return QStringLiteral("ApiException.decoding(") + message() + u')';
    case ApiErrorKind::notSignedIn:
      // The technical text is not printed for this kind; it stays readable through message().
      return QStringLiteral("ApiException.notSignedIn");
    case ApiErrorKind::http:
      break;
  }
  // Absent values print as null, whereas a present but empty code leaves nothing after its label.
  return QStringLiteral("ApiException.http(status: ") +
         (statusCode_ ? QString::number(*statusCode_) : QStringLiteral("null")) +
         QStringLiteral(", code: ") + orNull(code_) + QStringLiteral(", message: ") + message() +
         QStringLiteral(", requestId: ") + orNull(requestId_) + u')';
}

}  // namespace orvane
