/*
 * Sorts a recorder's free-form error text into a capture failure by looking for known phrases in
 * it. The text is lower-cased once and tested against one phrase list after another, and the first
 * list that matches decides the result. The order of the tests therefore matters as much as the
 * phrases do. Text that matches nothing, including empty text, falls through to the general start
 * failure.
 */
#include "bridge/src/audio/recorder_error_classifier.h"

#include <QStringList>

namespace orvane {

namespace {

bool containsAny(const QString& text, const QStringList& words) {
  for (const QString& word : words) {
    if (text.contains(word))
      return true;
  }
  return false;
}

}  // namespace

AudioCaptureFailure classifyRecorderError(const QString& text) {
  // Matching is case-sensitive from here on, so each phrase in the lists must be lower case or it
  // can never match.
  const QString lower = text.toLower();
  static const QStringList permission{
      QStringLiteral("permission"),   QStringLiteral("denied"),
      QStringLiteral("unauthorized"), QStringLiteral("not authorized"),
      QStringLiteral("privacy"),      QStringLiteral("0x80070005"),
      QStringLiteral("拒绝访问"),     QStringLiteral("访问被拒绝"),
      QStringLiteral("权限"),         QStringLiteral("隐私")};
  static const QStringList noDevice{
      QStringLiteral("no device"),          QStringLiteral("no input"),
      QStringLiteral("no microphone"),      QStringLiteral("device not found"),
      QStringLiteral("no capture device"),  QStringLiteral("nodevice"),
      QStringLiteral("device unavailable"), QStringLiteral("麦克风")};
  static const QStringList notFound{QStringLiteral("找不到"), QStringLiteral("未找到"),
                                    QStringLiteral("不存在"), QStringLiteral("无法找到")};
  // PulseAudio's own words when its server cannot be reached (none runs, or it hangs).
  static const QStringList unreachable{
      QStringLiteral("cannot connect to pulseaudio"), QStringLiteral("connection refused"),
      QStringLiteral("connection terminated"), QStringLiteral("timeout")};
  static const QStringList format{QStringLiteral("format"),        QStringLiteral("encoder"),
                                  QStringLiteral("codec"),         QStringLiteral("unsupported"),
                                  QStringLiteral("not supported"), QStringLiteral("sample rate"),
                                  QStringLiteral("格式"),          QStringLiteral("编码"),
                                  QStringLiteral("不支持"),        QStringLiteral("采样率")};
  // Goes first because texts can match several lists: "麦克风权限" holds the device word "麦克风" as well
  // as "权限", and must come out as permissionDenied.
  if (containsAny(lower, permission))
    return AudioCaptureFailure::permissionDenied;
  // "设备" alone doesn't mean a missing device, so it needs a not-found word beside it: "找不到设备"
  // matches, while "设备不支持" goes on to the format list.
  if (containsAny(lower, noDevice) ||
      (lower.contains(QStringLiteral("设备")) && containsAny(lower, notFound)))
    return AudioCaptureFailure::noInputDevice;
  if (containsAny(lower, unreachable))
    return AudioCaptureFailure::soundServerUnavailable;
  if (containsAny(lower, format))
    return AudioCaptureFailure::noUsableInputFormat;
  return AudioCaptureFailure::engineStartFailed;
}

}  // namespace orvane
