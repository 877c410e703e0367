#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/src/api/api_error_codes.h"
#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/audio/audio_transcode_exception.h"
#include "core/src/content/content_collection_disabled_exception.h"
#include "core/src/content/content_upload_policy.h"
#include "core/src/content/content_upload_skip.h"
#include "core/src/util/cancellation_token.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

template <typename E>
QString textOf(E error) {
  return contentUploadErrorText(std::make_exception_ptr(std::move(error)));
}

TEST(ContentUploadPolicy, BackoffDoublesUpToHalfAnHour) {
  const std::pair<qint64, qint64> cases[] = {{-1, 0},    {0, 0},      {1, 1},     {2, 2},
                                             {3, 4},     {11, 1024},  {12, 1800}, {33, 1800},
                                             {34, 1800}, {1000, 1800}};
  for (const auto& [attempts, seconds] : cases)
    EXPECT_EQ(contentUploadBackoff(attempts).count(), seconds) << attempts;
}

TEST(ContentUploadPolicy, FailureTextsAsATable) {
  const ApiException http403(ApiErrorKind::http, "off", 403,
                             QStringLiteral("content_collection_disabled"));
  EXPECT_EQ(textOf(ContentCollectionDisabledException(http403)), "errorCollectionDisabled");
  EXPECT_EQ(textOf(ContentUploadSkip::nothingToCollect()), "errorNothingToCollect");
  EXPECT_EQ(textOf(ApiException::transport("reset")), "errorNetwork");
  EXPECT_EQ(textOf(ApiException::decoding("bad")), "errorDecoding");
  EXPECT_EQ(textOf(ApiException::notSignedIn()), "errorNotSignedIn");
  // http: the message of the service code, "internal_error" standing in for a missing one.
  const ApiErrorMessage internal = apiErrorMessageForCode(QStringLiteral("internal_error"));
  EXPECT_EQ(
      textOf(ApiException(ApiErrorKind::http, "x", 500)),
      internal.args.isEmpty() ? internal.key : internal.key + u'|' + internal.args.join(u'|'));
  EXPECT_EQ(textOf(ApiLocalizedException(QStringLiteral("errorEncryptedFile"), "detail")),
            "errorEncryptedFile");
  EXPECT_EQ(textOf(AudioTranscodeException(AudioTranscodeErrorKind::cannotReadSource, "x")),
            "errorAudioRead");
  EXPECT_EQ(textOf(AudioTranscodeException(AudioTranscodeErrorKind::unsupportedTargetFormat, "x")),
            "errorAudioFormat");
  EXPECT_EQ(textOf(AudioTranscodeException(AudioTranscodeErrorKind::conversionFailed, "x")),
            "errorAudioConversion");
  EXPECT_EQ(textOf(AudioTranscodeException(AudioTranscodeErrorKind::emptyOutput, "x")),
            "errorAudioEmpty");
  EXPECT_EQ(textOf(OperationCancelledException()), "errorNetwork");
  EXPECT_EQ(textOf(std::runtime_error("boom")), "errorRequestFailed|internal_error");
}

TEST(ContentUploadPolicy, ReadableRecordingIsARegularFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("rec.wav");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  const QString link = dir.filePath("link.wav");
  ASSERT_TRUE(QFile::link(file, link));
  EXPECT_TRUE(isReadableContentFile(file));
  EXPECT_TRUE(isReadableContentFile(link));
  EXPECT_FALSE(isReadableContentFile(dir.path()));
  EXPECT_FALSE(isReadableContentFile(dir.filePath("missing.wav")));
  EXPECT_FALSE(isReadableContentFile("  "));
}

}  // namespace
}  // namespace orvane
