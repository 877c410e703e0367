/*
 * Turns the result of upload attempts into what the queue stores and waits for: a failure count
 * becomes a delay, and a caught exception becomes a message key with arguments, then one line of
 * text. contentUploadErrorText() builds on contentUploadErrorMessage(), which learns the
 * exception's type by rethrowing it. Nothing here keeps state, so the calls need no order.
 */
#include "core/src/content/content_upload_policy.h"

#include <QFileInfo>
#include <algorithm>

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/audio/audio_transcode_exception.h"
#include "core/src/content/content_collection_disabled_exception.h"
#include "core/src/content/content_upload_skip.h"
#include "core/src/util/cancellation_token.h"

namespace orvane {

namespace {

constexpr qint64 kMaxExponent = 32;
constexpr qint64 kMaxBackoffSeconds = 1800;

ApiErrorMessage key(const char* name) {
  return {QLatin1String(name), {}};
}

ApiErrorMessage transcodeMessage(AudioTranscodeErrorKind kind) {
  switch (kind) {
    case AudioTranscodeErrorKind::cannotReadSource:
      return key("errorAudioRead");
    case AudioTranscodeErrorKind::unsupportedTargetFormat:
      return key("errorAudioFormat");
    case AudioTranscodeErrorKind::conversionFailed:
      return key("errorAudioConversion");
    case AudioTranscodeErrorKind::emptyOutput:
      return key("errorAudioEmpty");
  }
  return key("errorAudioConversion");
}

}  // namespace

std::chrono::seconds contentUploadBackoff(qint64 attempts) {
  if (attempts < 1)
    return std::chrono::seconds(0);
  // The exponent is capped before the shift, since shifting a 64-bit value by 64 or more is
  // undefined. Attempt 11 gives 2^10 = 1024 s; attempt 12 gives 2048, which the return turns into
  // 1800.
  const qint64 exponent = std::min(attempts - 1, kMaxExponent);
  const qint64 seconds = qint64{1} << exponent;
  return std::chrono::seconds(seconds > kMaxBackoffSeconds - 1 ? kMaxBackoffSeconds : seconds);
}

// `error` must not be null, as std::rethrow_exception() requires. The first matching handler
// decides.
ApiErrorMessage contentUploadErrorMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ContentCollectionDisabledException&) {
    return key("errorCollectionDisabled");
  } catch (const ContentUploadSkip& skip) {
    return skip.errorMessage();
  } catch (const ApiException& api) {
    // Subclasses (the cloud-voice failure) give their own message.
    return api.errorMessage();
  } catch (const ApiLocalizedException& localized) {
    return localized.errorMessage();
  } catch (const AudioTranscodeException& transcode) {
    return transcodeMessage(transcode.kind());
  } catch (const OperationCancelledException&) {
    return key("errorNetwork");
  } catch (...) {
  }
  // Reached by exceptions with no handler of their own, so an unexpected type still leaves a
  // message in the record.
  return {QStringLiteral("errorRequestFailed"), {QStringLiteral("internal_error")}};
}

QString contentUploadErrorText(const std::exception_ptr& error) {
  const ApiErrorMessage message = contentUploadErrorMessage(error);
  if (message.args.isEmpty())
    return message.key;
  return message.key + u'|' + message.args.join(u'|');
}

bool isReadableContentFile(const QString& path) {
  if (path.trimmed().isEmpty())
    return false;
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

}  // namespace orvane
