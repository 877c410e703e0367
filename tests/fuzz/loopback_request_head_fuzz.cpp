// Feeds arbitrary bytes to the sign-in receiver's request-head reader: the first byte picks a
// chunk size for the rest. Reading in chunks must end exactly as reading at once, a complete
// head must hold only what the reader promises, and the callback check must never accept a
// target that is not the exact callback path.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/src/auth/loopback_request_head.h"

namespace {

using orvane::LoopbackRequestHeadReader;

LoopbackRequestHeadReader read(QByteArrayView bytes, qsizetype chunkSize) {
  LoopbackRequestHeadReader reader;
  for (qsizetype at = 0; at < bytes.size(); at += chunkSize)
    reader.feed(bytes.sliced(at, std::min(chunkSize, bytes.size() - at)));
  return reader;
}

bool visible(QByteArrayView text) {
  for (char c : text)
    if (c < 0x21 || c > 0x7E)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const qsizetype chunk = qsizetype(data[0] % 64) + 1;
  const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  const LoopbackRequestHeadReader whole = read(bytes, bytes.size() + 1);
  const LoopbackRequestHeadReader sliced = read(bytes, chunk);
  if (whole.status() != sliced.status())
    std::abort();
  if (whole.status() != LoopbackRequestHeadReader::Status::complete)
    return 0;
  const orvane::LoopbackRequestHead& head = whole.head();
  if (!(head == sliced.head()) || head.method.isEmpty() || !visible(head.target) ||
      head.host.contains('\r') || head.host.contains('\n'))
    std::abort();
  const QByteArrayView callback("/oauth/google/P");
  if (orvane::isLoopbackCallback(head, callback, 4242)) {
    const qsizetype query = head.target.indexOf('?');
    const QByteArrayView path =
        query < 0 ? QByteArrayView(head.target) : QByteArrayView(head.target).first(query);
    if (path != callback || head.method != QByteArrayView("GET") ||
        head.host != QByteArrayView("127.0.0.1:4242"))
      std::abort();
  }
  return 0;
}
