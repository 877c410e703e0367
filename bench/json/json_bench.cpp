// The deterministic JSON writer and the field readers over a history-sized document, beside
// nlohmann-json's own dump(2) and parse of the same document as the baseline.

#include "bench/common/sample_text.h"
#include "core/src/api/rfc3339.h"
#include "core/src/history/history_field_readers.h"
#include "core/src/history/history_uuid.h"
#include "core/src/history/pretty_sorted_json.h"
#include "core/src/util/json_qt.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QStringList>

namespace orvane {
namespace {

using nlohmann::json;

// Both the size of the shared document and the "records" counter come from this, so figures
// measured with different values are not comparable.
constexpr int kRecords = 10000;

// The JSON library keeps strings as UTF-8 in std::string, so the conversion from QString happens
// here, while the document is built and outside every timed loop.
std::string sampleUtf8(QRandomGenerator& random, int length) {
  return bench::sampleText(random, length).toStdString();
}

// Segment `index` starts at index * 7.25 s plus up to 3 s and lasts 1 to 7 s. Index 1 starts
// between 7.25 and 10.25 s, so neighbouring segments may overlap.
json speakerSegment(QRandomGenerator& random, int index) {
  const double start = index * 7.25 + random.bounded(3.0);
  return {{"id", newUuid()},
          {"speakerId", "Speaker " + std::to_string(index % 3 + 1)},
          {"startTime", start},
          {"endTime", start + 1.0 + random.bounded(6.0)},
          {"text", sampleUtf8(random, 60)}};
}

// The index alone decides the shape of a record: every fourth is a meeting, every fifth carries an
// edit and every seventh is pinned. Record 0 is all three; record 20 is a meeting with an edit but
// not pinned.
json historyRecord(QRandomGenerator& random, int index) {
  const bool meeting = index % 4 == 0;
  // Records lie 61 s apart. The cast comes before the multiplication because an int product would
  // already overflow at index 36 (2,196,000,000 microseconds).
  const Instant created = instantFromMicros(1'700'000'000'000'000LL + qint64(index) * 61'000'000);
  // An explicit array, since a default json value is null and a record that is not a meeting would
  // then be written with null instead of an empty list.
  json segments = json::array();
  if (meeting) {
    for (int i = 0; i < 3; ++i)
      segments.push_back(speakerSegment(random, i));
  }
  json edits = json::array();
  if (index % 5 == 0) {
    edits.push_back({{"id", newUuid()},
                     {"revision", 1},
                     {"text", sampleUtf8(random, 120)},
                     {"editedAt", formatRfc3339(created + std::chrono::minutes(3))},
                     {"editLatencyMS", 4200 + index},
                     {"source", "history_detail"},
                     {"baseTextHash", std::string(64, 'a')}});
  }
  return {
      {"id", newUuid()},
      {"createdAt", formatRfc3339(created)},
      {"mode", meeting ? "multiSpeaker" : "singleSpeaker"},
      {"rawTranscript", sampleUtf8(random, 200)},
      {"optimizedText", sampleUtf8(random, 200)},
      {"cleanedTranscript", meeting ? sampleUtf8(random, 200) : ""},
      {"segments", segments},
      {"meetingTitle", meeting ? "Weekly sync 周会" : ""},
      {"meetingTranscriptionStatus", "completed"},
      {"meetingMinutesStatus", meeting ? "completed" : "notStarted"},
      {"meetingMinutesTemplate", "general"},
      {"summary", meeting ? sampleUtf8(random, 150) : ""},
      {"todos", meeting ? json::array({"Send the budget", "整理会议纪要"}) : json::array()},
      {"audioFilePath",
       "/home/user/.local/share/Lumeth/Recordings/rec-" + std::to_string(index) + ".wav"},
      {"audioDurationSeconds", 1.5 + random.bounded(300.0)},
      {"pinned", index % 7 == 0},
      {"upload",
       {{"state", "uploaded"},
        {"uploadedTextKinds", json::array({"asr_raw", "polished"})},
        {"uploadedEditRevision", 0},
        {"attempts", 1},
        {"audioTranscodeFailures", 0},
        {"lastError", ""}}},
      {"edits", edits},
  };
}

// Built on the first call and shared from then on, also when the library calls a benchmark again
// to settle its iteration count. The fixed seed repeats whatever is drawn from `random`; newUuid()
// takes no generator, so the seed does not govern the ids.
const json& historyDocument() {
  static const json document = [] {
    QRandomGenerator random(42);
    json records = json::array();
    for (int i = 0; i < kRecords; ++i)
      records.push_back(historyRecord(random, i));
    return records;
  }();
  return document;
}

// The parsing benchmarks read the text of the deterministic writer, and its length is the byte
// count that setBytes reports for every benchmark here.
const std::string& historyText() {
  static const std::string text = encodePrettySortedJson(historyDocument());
  return text;
}

// What a history decoder extracts from one record, so that reading is not optimised away.
struct ReadRecord {
  QString id, mode, raw, optimized, cleaned, summary, audioPath, title, uploadState;
  Instant createdAt;
  double duration = 0;
  qint64 attempts = 0;
  bool pinned = false;
  // The text of each segment with the sum of its start and end times: one number that depends on
  // both reads, not a duration.
  std::vector<std::pair<QString, double>> segments;
  QStringList todos, uploadedKinds;
  std::vector<std::pair<qint64, Instant>> edits;
};

// Copies one record into a ReadRecord through the field readers. Optional fields that are absent
// fall back to an empty string, 0, false or a default Instant. Several readers are called with
// their result dropped, so that their lookups still count in the measured time.
ReadRecord readRecord(const json& map) {
  ReadRecord r;
  r.mode = requireString(map, "mode");
  r.createdAt = requireDate(map, "createdAt");
  r.raw = requireString(map, "rawTranscript");
  r.optimized = requireString(map, "optimizedText");
  r.cleaned = requireString(map, "cleanedTranscript");
  for (const json& segment : requireList(map, "segments")) {
    // A segment from 7.25 to 9.25 is kept as 16.5; an absent time counts as 0.
    r.segments.emplace_back(requireString(segment, "text"),
                            optionalDouble(segment, "startTime").value_or(0) +
                                optionalDouble(segment, "endTime").value_or(0));
    optionalString(segment, "id");
    requireString(segment, "speakerId");
  }
  r.summary = requireString(map, "summary");
  for (const json& todo : requireList(map, "todos")) {
    // get_ref throws on a value of another type, so entries that are not strings are passed over.
    if (todo.is_string())
      r.todos << QString::fromStdString(todo.get_ref<const std::string&>());
  }
  r.audioPath = requireString(map, "audioFilePath");
  r.id = optionalString(map, "id").value_or(QString());
  r.title = optionalString(map, "meetingTitle").value_or(QString());
  optionalString(map, "meetingTranscriptionStatus");
  optionalString(map, "meetingMinutesStatus");
  optionalString(map, "meetingMinutesTemplate");
  r.duration = optionalDouble(map, "audioDurationSeconds").value_or(0);
  r.pinned = optionalBool(map, "pinned").value_or(false);
  // A null pointer means there is no upload object, and the whole block is skipped with the
  // defaults left in place.
  if (const json* upload = optionalObject(map, "upload")) {
    r.uploadState = optionalString(*upload, "state").value_or(QString());
    if (const json* kinds = optionalList(*upload, "uploadedTextKinds")) {
      for (const json& kind : *kinds)
        r.uploadedKinds << QString::fromStdString(kind.get_ref<const std::string&>());
    }
    r.attempts = optionalInt(*upload, "attempts").value_or(0);
    optionalInt(*upload, "uploadedEditRevision");
    optionalInt(*upload, "audioTranscodeFailures");
    optionalString(*upload, "lastError");
  }
  if (const json* edits = optionalList(map, "edits")) {
    for (const json& edit : *edits) {
      r.edits.emplace_back(optionalInt(edit, "revision").value_or(0),
                           optionalDate(edit, "editedAt").value_or(Instant{}));
      optionalString(edit, "text");
      optionalInt(edit, "editLatencyMS");
    }
  }
  return r;
}

// Called after the timed loop, because the first use of historyText() encodes the whole document.
// The throughput of each benchmark is therefore relative to the same text, even where dump(2)
// produces another length.
void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(historyText().size()));
  state.counters["records"] = kRecords;
  state.counters["documentMB"] = double(historyText().size()) / 1e6;
}

void BM_WriteDeterministic(benchmark::State& state) {
  // Fetched before the loop, so that building the records is not timed.
  const json& document = historyDocument();
  for (auto _ : state)
    benchmark::DoNotOptimize(encodePrettySortedJson(document));
  setBytes(state);
}

// The baseline for the writer: json keeps object keys in a sorted map, so dump(2) also emits them
// in order, indented by two spaces.
void BM_WriteNlohmannDump2(benchmark::State& state) {
  const json& document = historyDocument();
  for (auto _ : state)
    benchmark::DoNotOptimize(document.dump(2));
  setBytes(state);
}

void BM_ParseNlohmann(benchmark::State& state) {
  const std::string& text = historyText();
  for (auto _ : state)
    benchmark::DoNotOptimize(json::parse(text));
  setBytes(state);
}

// The full path of loading a history. The parsed document and the records are both local to the
// iteration, so freeing them is timed too.
void BM_ParseAndReadRecords(benchmark::State& state) {
  const std::string& text = historyText();
  for (auto _ : state) {
    const json document = json::parse(text);
    std::vector<ReadRecord> records;
    // One allocation up front keeps the regrowth of the vector out of the figure.
    records.reserve(document.size());
    for (const json& record : document)
      records.push_back(readRecord(record));
    benchmark::DoNotOptimize(records.data());
  }
  setBytes(state);
}

// The same reading over the document already in memory. Set against BM_ParseAndReadRecords, it
// shows how much of that time belongs to the field readers.
void BM_ReadRecordsOnly(benchmark::State& state) {
  const json& document = historyDocument();
  for (auto _ : state) {
    std::vector<ReadRecord> records;
    records.reserve(document.size());
    for (const json& record : document)
      records.push_back(readRecord(record));
    benchmark::DoNotOptimize(records.data());
  }
  setBytes(state);
}

BENCHMARK(BM_WriteDeterministic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNlohmannDump2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndReadRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane

BENCHMARK_MAIN();
