#pragma once

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>

namespace orvane {

// An incremental SHA-256 whose result is the digest as 64 lower-case hexadecimal characters.
// Finishes once; feeding or finishing again is a StateException.
class StreamingSha256 {
 public:
  // Feeds `bytes` (an empty chunk is ignored).
  void add(QByteArrayView bytes);
  // Closes the computation and gives the digest text.
  QString finish();

 private:
  QCryptographicHash hash_{QCryptographicHash::Sha256};
  bool finished_ = false;
};

}  // namespace orvane
