/*
 * Gives typed access to a value: the accessors share one helper that finds the wanted alternative
 * or throws an error naming it.
 */
#include "speech/src/worker/worker_value.h"

#include "speech/src/worker/worker_protocol_error.h"

namespace orvane {

namespace {

// Nothing is converted, so an integer is not accepted as a boolean. The reference points into the
// value and must not outlive it.
template <typename T>
const T& expect(const WorkerValue::Data& data, const char* kind) {
  if (const T* value = std::get_if<T>(&data))
    return *value;
  throw WorkerProtocolError(QStringLiteral("expected %1 in a worker message").arg(kind));
}

}  // namespace

bool WorkerValue::toBool() const {
  return expect<bool>(data, "a boolean");
}
std::int64_t WorkerValue::toInt() const {
  return expect<std::int64_t>(data, "an integer");
}
const QString& WorkerValue::toString() const {
  return expect<QString>(data, "a text");
}
const QByteArray& WorkerValue::toBytes() const {
  return expect<QByteArray>(data, "a byte array");
}
const WorkerList& WorkerValue::toList() const {
  return expect<WorkerList>(data, "a list");
}

}  // namespace orvane
