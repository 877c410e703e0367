#pragma once

// What the road tests seed a home with and count in it afterwards, and a file system mounted for
// a trial (root only).

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/src/history/history_record.h"

namespace orvane::test::e2e {

// A recording's file name as the program gives it: "<mode>-<milliseconds since the epoch>.wav".
QString recordingName(const char* mode, const QDateTime& at);
// A recording as the program writes it, `dataBytes` of silence, last written `modified`.
bool writeRecording(const QString& path, qint64 dataBytes, const QDateTime& modified);
// The records a start's recovery made of recordings left without one.
int interruptedRecords(const QList<HistoryRecord>& records);

// Runs `mount` with `arguments`; false when it failed.
bool mount(const QStringList& arguments);

// A mount that goes with it.
class Mounted {
 public:
  explicit Mounted(QString at) : at_(std::move(at)) {}
  ~Mounted();
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;

 private:
  QString at_;
};

}  // namespace orvane::test::e2e
