#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace orvane {

// Levels in increasing severity; a record below the root level is dropped.
enum class LogLevel { fine, info, warning, severe };

QString logLevelName(LogLevel level);                        // "FINE", "INFO", ...
std::optional<LogLevel> parseLogLevel(const QString& text);  // by name, any case

struct LogRecord {
  LogLevel level = LogLevel::info;
  QString loggerName;
  QString message;
  QString error;  // empty when the record carries no error
  QString stack;  // empty when the record carries no stack trace
};

// "[LEVEL] name: message", then "  error: ..." and "  stack: ..." lines when present.
// No trailing line break.
QString formatLogRecord(const LogRecord& record);

// The process-wide root of all loggers: its level and the handlers that receive records.
// Like Qt's own message handler it is shared by every thread; handlers may be called from
// worker threads and must be thread-safe.
namespace log_root {
using Handler = std::function<void(const LogRecord&)>;
void setLevel(LogLevel level);
LogLevel level();
bool isLoggable(LogLevel level);
// Returns an id for removeHandler. With no handler installed, records go to standard error.
int addHandler(Handler handler);
void removeHandler(int id);
void publish(const LogRecord& record);
}  // namespace log_root

// A named logger; cheap to copy. Never pass it a secret, a token or a transcript's text.
class Logger {
 public:
  explicit Logger(QString name) : name_(std::move(name)) {}

  const QString& name() const { return name_; }
  void log(LogLevel level, const QString& message, const QString& error = {},
           const QString& stack = {}) const;
  void fine(const QString& message, const QString& error = {}) const {
    log(LogLevel::fine, message, error);
  }
  void info(const QString& message, const QString& error = {}) const {
    log(LogLevel::info, message, error);
  }
  void warning(const QString& message, const QString& error = {}) const {
    log(LogLevel::warning, message, error);
  }
  void severe(const QString& message, const QString& error = {}) const {
    log(LogLevel::severe, message, error);
  }

 private:
  QString name_;
};

// Sets the root level to WARNING, or to the level named by the environment variable
// ORVANE_LOG_LEVEL (FINE, INFO, WARNING, SEVERE) when it is set, and prints records to
// standard error in the record format.
void configureLogging();

}  // namespace orvane
