#pragma once

#include <QByteArray>
#include <QString>

namespace orvane {

// The bytes of a file as one read found them.
struct FileSnapshot {
  bool exists = false;
  QByteArray bytes;
  QString error;  // why it could not be read; empty when read (or absent)

  bool readable() const { return exists && error.isEmpty(); }
};

// Reads the whole file. Blocking: call it on a worker thread.
FileSnapshot readFileSnapshot(const QString& path);

}  // namespace orvane
