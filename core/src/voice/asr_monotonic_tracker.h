#pragma once

#include <QString>
#include <string_view>

#include "core/src/util/wire_enum.h"

namespace orvane {

// How a partial transcript relates to the one before it.
enum class ASRMonotonicStatus { appended, unchanged, revised };

template <>
struct WireNames<ASRMonotonicStatus> {
  static constexpr std::string_view type = "ASRMonotonicStatus";
  static constexpr auto table = std::to_array<WireName<ASRMonotonicStatus>>({
      {ASRMonotonicStatus::appended, "appended"},
      {ASRMonotonicStatus::unchanged, "unchanged"},
      {ASRMonotonicStatus::revised, "revised"},
  });
};

struct ASRMonotonicUpdate {
  QString text;
  ASRMonotonicStatus status = ASRMonotonicStatus::unchanged;
  qsizetype appendedGraphemes = 0;
  bool operator==(const ASRMonotonicUpdate&) const = default;
  // "ASRMonotonicUpdate(<text>, <status>, <count>)".
  QString toString() const;
};

// Classifies each partial transcript (the whole text so far) against the previous one.
class ASRMonotonicTracker {
 public:
  // An empty partial changes nothing and is reported unchanged.
  ASRMonotonicUpdate ingest(const QString& partial);

 private:
  QString last_;
};

}  // namespace orvane
