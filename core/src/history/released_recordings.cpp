/*
 * Holds a set of paths in memory and mirrors it to a JSON file through a serial queue. Adding and
 * removing change the set at once, then queue a write of the whole set and wait for the queue to
 * drain; loading queues just the read. File work runs through PoolWork and is handed copies of the
 * path or the encoded bytes, while the set itself is touched outside those jobs. Failures to read
 * or write are logged and do not reach the caller as exceptions.
 */
#include "core/src/history/released_recordings.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/src/history/file_snapshot.h"
#include "core/src/history/history_decode_exception.h"
#include "core/src/history/json_array_document.h"
#include "core/src/history/pretty_sorted_json.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger kLogger(QStringLiteral("orvane.history"));
const QString kFileName = QStringLiteral("released-recordings.json");

struct Read {
  QSet<QString> paths;
  QString error;  // empty when read (or absent)
};

Read readFile(const QString& path) {
  const FileSnapshot file = readFileSnapshot(path);
  if (!file.exists)
    return {};
  if (!file.error.isEmpty())
    return {{}, file.error};
  // Text that does not decode is reported like a failed read, so the caller has one error to
  // check.
  try {
    return {ReleasedRecordings::decode(file.bytes), {}};
  } catch (const std::exception& error) {
    return {{}, QString::fromUtf8(error.what())};
  }
}

void removeFile(const QString& path) {
  QFile file(path);
  // An absent file counts as removed, so clearing an already empty set succeeds.
  if (file.exists() && !file.remove())
    throw FileIoException(QStringLiteral("remove ") + path + QStringLiteral(": ") +
                          file.errorString());
}

}  // namespace

// Held by shared pointer and captured by each queued job, so the jobs do not depend on the
// ReleasedRecordings object for it.
struct ReleasedRecordings::State {
  QString path;
  PoolWork work;
  QSet<QString> paths;
  bool loaded = false;
};

ReleasedRecordings::ReleasedRecordings(QString path, PoolWork work)
    : state_(std::make_shared<State>(State{std::move(path), std::move(work), {}, false})),
      writes_(kLogger, QStringLiteral("released recordings write failed")) {}

QString ReleasedRecordings::pathBeside(const QString& historyPath) {
  return QFileInfo(historyPath).dir().filePath(kFileName);
}

const QString& ReleasedRecordings::path() const {
  return state_->path;
}

QSet<QString> ReleasedRecordings::paths() const {
  return state_->paths;
}

// Called from queued jobs alone, so two loads do not overlap between the `loaded` test and the
// assignment after the await.
QCoro::Task<void> ReleasedRecordings::ensureLoaded(std::shared_ptr<State> state) {
  if (state->loaded)
    co_return;
  QFuture<Read> reading = state->work.run([path = state->path] { return readFile(path); });
  const Read read = co_await reading;
  // Set even when the read failed: the file is read at most once, and later writes go by the set
  // in memory.
  state->loaded = true;
  if (!read.error.isEmpty())
    kLogger.warning(kFileName + QStringLiteral(" could not be read, taken as empty: ") +
                    read.error);
  // A union, not an assignment: paths added before the file was read are already in the set and
  // must stay.
  state->paths.unite(read.paths);
}

QCoro::Task<void> ReleasedRecordings::load() {
  writes_.enqueue([state = state_] { return ensureLoaded(state); });
  QCoro::Task<void> draining = writes_.drained();
  co_await draining;
}

QCoro::Task<void> ReleasedRecordings::write(std::shared_ptr<State> state, QSet<QString> forget,
                                            std::shared_ptr<bool> written) {
  QCoro::Task<void> loading = ensureLoaded(state);
  co_await loading;
  // Whatever an earlier run noted is read before these are taken out of it.
  state->paths.subtract(forget);
  // The set as it is when this write runs: a later change queues a write of its own.
  const QString path = state->path;
  try {
    if (state->paths.isEmpty()) {
      QFuture<void> removing = state->work.run([path] { removeFile(path); });
      co_await removing;
    } else {
      // The set is encoded here, before the pool takes over, so a change made during the write
      // cannot alter the bytes being written.
      QCoro::Task<void> replacing = atomicWriteBytes(path, encode(state->paths), {}, &state->work);
      co_await replacing;
    }
    *written = true;
  } catch (const std::exception& error) {
    kLogger.warning(kFileName + QStringLiteral(" could not be written: ") +
                    QString::fromUtf8(error.what()));
  }
}

QCoro::Task<bool> ReleasedRecordings::add(QString path) {
  // An empty path names nothing to note, so it succeeds without a write.
  if (path.isEmpty())
    co_return true;
  state_->paths.insert(std::move(path));
  // Shared with the queued job, which sets it only after the file was replaced or removed; it
  // stays false when that threw.
  auto written = std::make_shared<bool>(false);
  writes_.enqueue([state = state_, written] { return write(state, {}, written); });
  QCoro::Task<void> draining = writes_.drained();
  co_await draining;
  co_return bool(*written);
}

QCoro::Task<void> ReleasedRecordings::remove(QSet<QString> paths) {
  // Taken out now so that paths() shows it at once, and again in write, because a first load in
  // between would bring the file's entries back.
  state_->paths.subtract(paths);
  auto written = std::make_shared<bool>(false);
  writes_.enqueue([state = state_, paths, written] { return write(state, paths, written); });
  QCoro::Task<void> draining = writes_.drained();
  co_await draining;
}

QCoro::Task<void> ReleasedRecordings::drained() {
  QCoro::Task<void> draining = writes_.drained();
  co_await draining;
}

QSet<QString> ReleasedRecordings::decode(const QByteArray& utf8) {
  const nlohmann::json document = parseJsonArrayDocument(utf8, kFileName);
  QSet<QString> paths;
  for (const nlohmann::json& entry : document) {
    // One entry of another type rejects the whole document; no partial set is returned.
    if (!entry.is_string())
      throw HistoryDecodeException(kFileName +
                                   QStringLiteral(" holds something other than a path"));
    paths.insert(QString::fromStdString(entry.get<std::string>()));
  }
  return paths;
}

QByteArray ReleasedRecordings::encode(const QSet<QString>& paths) {
  // A QSet has no stable order, so the paths are sorted before they are written.
  QStringList sorted(paths.begin(), paths.end());
  std::sort(sorted.begin(), sorted.end());
  nlohmann::json list = nlohmann::json::array();
  for (const QString& path : sorted)
    list.push_back(path.toStdString());
  return QByteArray::fromStdString(encodePrettySortedJson(list));
}

}  // namespace orvane
