// Feeds arbitrary bytes to the reader of "history.json", the largest file the application keeps.
// The streaming reader must agree with reading the parsed tree record by record (the same records,
// or the same failure), whether it gets the bytes at once or from a device in pieces; a record
// stored without an id gets a new one at every reading, so ids may differ there, each a UUID. What
// it reads must be written without failure and read back equal, and that writing is canonical.
#include <QBuffer>
#include <QList>
#include <QUuid>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_document_reader.h"
#include "core/src/history/history_record.h"
#include "core/src/history/history_store.h"
#include "core/src/history/json_array_document.h"
#include "core/src/history/pretty_sorted_json.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane;

namespace {

struct Outcome {
  std::optional<QList<HistoryRecord>> records;
  QString failure;
};

template <typename Read>
Outcome outcomeOf(Read read) {
  Outcome outcome;
  try {
    outcome.records = read();
  } catch (const HistoryDecodeException& error) {
    outcome.failure = error.message();
  }
  return outcome;
}

// The reading the streaming reader stands in for: the whole tree, then each record object.
QList<HistoryRecord> readTree(const QByteArray& bytes) {
  const nlohmann::json document = parseJsonArrayDocument(bytes, QStringLiteral("history.json"));
  QList<HistoryRecord> records;
  for (const nlohmann::json& item : document) {
    if (!item.is_object())
      throw HistoryDecodeException(
          QStringLiteral("history.json holds a record that is not an object"));
    records.append(HistoryRecord::fromJson(item));
  }
  return records;
}

bool isUuid(const nlohmann::json& value) {
  return value.is_string() &&
         !QUuid::fromString(QString::fromStdString(value.get<std::string>())).isNull();
}

// The same written form, but for ids, anywhere in it, that both readings made up.
bool sameExceptMadeUpIds(const nlohmann::json& left, const nlohmann::json& right) {
  if (left.type() != right.type() || left.size() != right.size())
    return false;
  if (left.is_object()) {
    for (auto it = left.begin(); it != left.end(); ++it) {
      const auto other = right.find(it.key());
      if (other == right.end())
        return false;
      const bool madeUp = it.key() == "id" && isUuid(*it) && isUuid(*other);
      if (!madeUp && !sameExceptMadeUpIds(*it, *other))
        return false;
    }
    return true;
  }
  if (left.is_array()) {
    for (std::size_t i = 0; i < left.size(); ++i)
      if (!sameExceptMadeUpIds(left[i], right[i]))
        return false;
    return true;
  }
  return left == right;
}

// The same records, but for the ids that each reading made up for those stored without one.
bool sameRecords(const std::optional<QList<HistoryRecord>>& left,
                 const std::optional<QList<HistoryRecord>>& right) {
  if (!left || !right)
    return left.has_value() == right.has_value();
  if (left->size() != right->size())
    return false;
  for (qsizetype i = 0; i < left->size(); ++i)
    if (!((*left)[i] == (*right)[i]) &&
        !sameExceptMadeUpIds((*left)[i].toJson(), (*right)[i].toJson()))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = fuzz::bytesOf(data, size);
  const Outcome whole = outcomeOf([&] { return readHistoryDocument(bytes); });
  const Outcome streamed = outcomeOf([&] {
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    return readHistoryDocument(device);
  });
  FUZZ_REQUIRE(sameRecords(whole.records, streamed.records) && whole.failure == streamed.failure);
  const Outcome tree = outcomeOf([&] { return readTree(bytes); });
  FUZZ_REQUIRE(sameRecords(whole.records, tree.records));
  FUZZ_REQUIRE(whole.failure == tree.failure);
  if (!whole.records)
    return 0;

  const QByteArray written = HistoryStore::encode(*whole.records);
  nlohmann::json list = nlohmann::json::array();
  for (const HistoryRecord& record : *whole.records)
    list.push_back(record.toJson());
  FUZZ_REQUIRE(written == QByteArray::fromStdString(encodePrettySortedJson(list)));
  const QList<HistoryRecord> again = HistoryStore::decode(written);
  FUZZ_REQUIRE(again == *whole.records);
  FUZZ_REQUIRE(HistoryStore::encode(again) == written);
  return 0;
}
