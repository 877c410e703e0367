#include "core/src/content/file_sha256.h"

#include <fcntl.h>

#include <QCoroFuture>
#include <QFile>
#include <QtConcurrent>
#include <atomic>
#include <functional>
#include <memory>

#include "core/src/content/streaming_sha256.h"
#include "core/src/util/file_io_exception.h"

namespace orvane {

namespace {

constexpr qint64 kChunkBytes = 1'048'576;

// The reading loop; `cancelled` is asked before every read.
QString digestOf(const QString& path, const std::function<bool()>& cancelled) {
  QFile file(path);  // closed by its destructor on every way out
  // Unbuffered: each read goes straight into the one buffer below, without a copy on the way.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    throw FileIoException(QStringLiteral("cannot open ") + path + QStringLiteral(": ") +
                          file.errorString());
  ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_SEQUENTIAL);  // a hint: read ahead further
  StreamingSha256 sha;
  QByteArray buffer(kChunkBytes, Qt::Uninitialized);
  while (true) {
    if (cancelled && cancelled())
      throw OperationCancelledException();
    const qint64 read = file.read(buffer.data(), kChunkBytes);
    if (read < 0)
      throw FileIoException(QStringLiteral("cannot read ") + path + QStringLiteral(": ") +
                            file.errorString());
    if (read == 0)
      break;
    sha.add(QByteArrayView(buffer.constData(), read));
  }
  file.close();
  return sha.finish();
}

}  // namespace

QString sha256HexOfFile(const QString& path, const std::optional<CancellationToken>& cancellation) {
  std::function<bool()> cancelled;
  if (cancellation)
    cancelled = [&cancellation] { return cancellation->isCancelled(); };
  return digestOf(path, cancelled);
}

QCoro::Task<QString> sha256HexOfFileInBackground(QString path,
                                                 std::optional<CancellationToken> cancellation) {
  if (cancellation)
    cancellation->throwIfCancelled();
  // The token lives on this thread; the worker sees its state through an atomic flag.
  auto flag = std::make_shared<std::atomic_bool>(false);
  CancellationToken::Subscription subscription;
  if (cancellation)
    subscription = cancellation->onCancelled([flag] { flag->store(true); });
  // Failures come back as values: QtConcurrent carries only QException subclasses.
  using Outcome = std::pair<QString, std::exception_ptr>;
  // The future is a named local: GCC 12 destroys temporaries of a co_await expression twice.
  QFuture<Outcome> future = QtConcurrent::run([path, flag]() -> Outcome {
    try {
      return {digestOf(path, [flag] { return flag->load(); }), nullptr};
    } catch (...) {
      return {QString(), std::current_exception()};
    }
  });
  const Outcome outcome = co_await future;
  if (outcome.second)
    std::rethrow_exception(outcome.second);
  co_return QString(outcome.first);
}

}  // namespace orvane
