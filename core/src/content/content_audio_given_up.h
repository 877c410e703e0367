#pragma once

#include <QString>
#include <QtGlobal>

namespace orvane {

// A record whose recording failed to transcode too often; its texts go without it.
struct ContentAudioGivenUp {
  QString recordId;
  qint64 attempts = 0;
  QString reason = QStringLiteral("audio_transcode_failed");

  bool operator==(const ContentAudioGivenUp&) const = default;

  // "ContentAudioGivenUp(<id>, attempts: <n>, <reason>)".
  QString toString() const {
    return QStringLiteral("ContentAudioGivenUp(%1, attempts: %2, %3)")
        .arg(recordId)
        .arg(attempts)
        .arg(reason);
  }
};

}  // namespace orvane
