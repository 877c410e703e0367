#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

namespace orvane {

struct WorkerValue;
using WorkerList = std::vector<WorkerValue>;

// A plain value that crosses between the application and the recognition worker: null, a
// boolean, an integer, a text, a byte array, or a list of these. Nothing else is ever sent.
struct WorkerValue {
  using Data = std::variant<std::monostate, bool, std::int64_t, QString, QByteArray, WorkerList>;

  WorkerValue() = default;
  WorkerValue(std::nullptr_t) {}
  WorkerValue(bool value) : data(value) {}
  WorkerValue(int value) : data(std::int64_t{value}) {}
  WorkerValue(std::int64_t value) : data(value) {}
  WorkerValue(QString value) : data(std::move(value)) {}
  WorkerValue(QByteArray value) : data(std::move(value)) {}
  WorkerValue(WorkerList value) : data(std::move(value)) {}
  WorkerValue(const char*) = delete;  // say QStringLiteral or QByteArray

  bool isNull() const { return std::holds_alternative<std::monostate>(data); }
  bool isBool() const { return std::holds_alternative<bool>(data); }
  bool isInt() const { return std::holds_alternative<std::int64_t>(data); }
  bool isString() const { return std::holds_alternative<QString>(data); }
  bool isBytes() const { return std::holds_alternative<QByteArray>(data); }
  bool isList() const { return std::holds_alternative<WorkerList>(data); }

  // Accessors throw WorkerProtocolError when the value holds another kind.
  bool toBool() const;
  std::int64_t toInt() const;
  const QString& toString() const;
  const QByteArray& toBytes() const;
  const WorkerList& toList() const;

  bool operator==(const WorkerValue&) const = default;

  Data data;
};

}  // namespace orvane
