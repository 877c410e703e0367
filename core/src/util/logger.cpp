/*
 * Drops log records below one process-wide level and hands the rest to the registered handlers, or
 * to standard error when there are none. Logger::log checks the level before it takes the mutex;
 * publish makes no level check of its own. The level is atomic and read without locking, while the
 * mutex guards the handler map and the id counter.
 */
#include "core/src/util/logger.h"

#include <QMutexLocker>
#include <QRecursiveMutex>
#include <atomic>
#include <cstdio>
#include <map>

namespace orvane {

namespace {

struct RootState {
  std::atomic<LogLevel> level{LogLevel::warning};
  QRecursiveMutex mutex;  // a handler may log again
  std::map<int, log_root::Handler> handlers;
  int nextId = 1;
};

// Built on first use, which C++ makes thread-safe, so a static initialiser elsewhere can already
// log.
RootState& root() {
  static RootState state;
  return state;
}

void printToStderr(const LogRecord& record) {
  // The line break joins the buffer so that a record goes out in one fwrite.
  const QByteArray line = formatLogRecord(record).toUtf8() + '\n';
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
  std::fflush(stderr);
}

}  // namespace

QString logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::fine:
      return QStringLiteral("FINE");
    case LogLevel::info:
      return QStringLiteral("INFO");
    case LogLevel::warning:
      return QStringLiteral("WARNING");
    case LogLevel::severe:
      return QStringLiteral("SEVERE");
  }
  return QStringLiteral("INFO");
}

// " warning " is trimmed and upper-cased to "WARNING" and matches; empty or unknown text gives
// nullopt.
std::optional<LogLevel> parseLogLevel(const QString& text) {
  const QString name = text.trimmed().toUpper();
  for (LogLevel level : {LogLevel::fine, LogLevel::info, LogLevel::warning, LogLevel::severe}) {
    if (logLevelName(level) == name)
      return level;
  }
  return std::nullopt;
}

QString formatLogRecord(const LogRecord& record) {
  QString out = QLatin1Char('[') + logLevelName(record.level) + QStringLiteral("] ") +
                record.loggerName + QStringLiteral(": ") + record.message;
  if (!record.error.isEmpty())
    out += QStringLiteral("\n  error: ") + record.error;
  if (!record.stack.isEmpty())
    out += QStringLiteral("\n  stack: ") + record.stack;
  return out;
}

namespace log_root {

void setLevel(LogLevel level) {
  root().level.store(level);
}
LogLevel level() {
  return root().level.load();
}
bool isLoggable(LogLevel level) {
  // Relies on the enum's declaration order: with the root at warning (2), info (1) is dropped and
  // severe (3) passes.
  return static_cast<int>(level) >= static_cast<int>(root().level.load());
}

int addHandler(Handler handler) {
  RootState& state = root();
  QMutexLocker lock(&state.mutex);
  // Ids only grow, so handlers run in the order they were added.
  const int id = state.nextId++;
  state.handlers.emplace(id, std::move(handler));
  return id;
}

void removeHandler(int id) {
  RootState& state = root();
  QMutexLocker lock(&state.mutex);
  state.handlers.erase(id);
}

void publish(const LogRecord& record) {
  RootState& state = root();
  // Held while the handlers run, so removeHandler on another thread returns only after a publish
  // under way has ended.
  QMutexLocker lock(&state.mutex);
  if (state.handlers.empty()) {
    printToStderr(record);
    return;
  }
  for (const auto& [id, handler] : state.handlers)
    handler(record);
}

}  // namespace log_root

void Logger::log(LogLevel level, const QString& message, const QString& error,
                 const QString& stack) const {
  if (!log_root::isLoggable(level))
    return;
  log_root::publish(LogRecord{level, name_, message, error, stack});
}

void configureLogging() {
  LogLevel level = LogLevel::warning;
  const QString requested = qEnvironmentVariable("ORVANE_LOG_LEVEL");
  if (auto parsed = parseLogLevel(requested))
    level = *parsed;
  log_root::setLevel(level);
  // Logged after setLevel, so it appears only when the level is FINE.
  Logger(QStringLiteral("orvane.app.bootstrap")).fine(QStringLiteral("logging configured"));
}

}  // namespace orvane
