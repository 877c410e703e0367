// Feeds arbitrary bytes to quick capture's phrase rules, as a transcript from recognition (the
// first byte picks the reference time and zone), and as the service's capture result. The rules
// answer without failing; a local decision is a note, a to-do or a reminder with content, a
// reminder has a reminder time in whole minutes and a note has no times. The service's result
// is read or refused with a std::exception, and then vetted and corrected without failing.
#include <QTimeZone>
#include <array>
#include <exception>
#include <nlohmann/json.hpp>

#include "core/src/capture/capture_decision.h"
#include "core/src/capture/capture_reference_time.h"
#include "core/src/capture/capture_rules.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane;

namespace {

CaptureReferenceTime referenceOf(std::uint8_t choice) {
  // 2024-06-10T06:13:20Z, just before midnight on 2024-12-31 UTC, the last Sunday of March
  // 2025 at 01:30 UTC (a clock change in Berlin), and 2024-02-29T12:00:00Z.
  static const std::array<qint64, 4> kSeconds = {1'718'000'000, 1'735'689'540, 1'743'298'200,
                                                 1'709'208'000};
  static const std::array<const char*, 4> kZones = {"UTC", "Asia/Shanghai", "Europe/Berlin",
                                                    "America/St_Johns"};
  CaptureReferenceTime reference;
  reference.instant = Instant{std::chrono::seconds(kSeconds[choice % 4])};
  const QByteArray zone = kZones[(choice / 4) % 4];
  reference.zone = zone == "UTC" ? QTimeZone::utc() : QTimeZone(zone);
  return reference;
}

void vet(const CaptureDecision& decision, const QString& transcript) {
  (void)capture_rules::captureAllows(decision, transcript);
  const CaptureDecision corrected = capture_rules::correctCaptureAction(decision, transcript);
  FUZZ_REQUIRE(corrected.content() == decision.content());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const CaptureReferenceTime reference = referenceOf(data[0]);
  const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
  const QString transcript = QString::fromUtf8(bytes);

  (void)capture_rules::captureIntent(transcript);
  (void)capture_rules::captureConstraint(transcript);
  if (const std::optional<CaptureDecision> local =
          capture_rules::explicitCapture(transcript, reference)) {
    const QString& kind = local->kind();
    FUZZ_REQUIRE(kind == capture_kind::record || kind == capture_kind::task ||
                 kind == capture_kind::reminder);
    FUZZ_REQUIRE(!local->content().trimmed().isEmpty());
    if (kind == capture_kind::record)
      FUZZ_REQUIRE(!local->dueAt() && !local->dueDate() && !local->remindAt());
    if (kind == capture_kind::reminder) {
      FUZZ_REQUIRE(local->remindAt() && !local->dueDate());
      FUZZ_REQUIRE(local->remindAt()->time_since_epoch() % std::chrono::minutes(1) ==
                   Duration::zero());
    }
    if (kind == capture_kind::task)
      FUZZ_REQUIRE(!local->remindAt() && !(local->dueAt() && local->dueDate()));
    vet(*local, transcript);
  }

  const nlohmann::json result = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (result.is_object()) {
    try {
      vet(CaptureDecision::fromJson(result), transcript);
    } catch (const std::exception&) {
      // An unusable result: the capture falls back to the local rules.
    }
  }
  return 0;
}
