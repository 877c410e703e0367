#pragma once

#include <QString>
#include <array>
#include <optional>

#include "core/src/util/instant.h"
#include "core/src/util/wire_enum.h"

namespace orvane {

// How the length of an uploaded text is counted for the service: Unicode code points, or
// user-perceived characters (extended grapheme clusters).
enum class ContentCharCountConvention { runes, graphemes };

template <>
struct WireNames<ContentCharCountConvention> {
  static constexpr std::string_view type = "ContentCharCountConvention";
  static constexpr auto table = std::to_array<WireName<ContentCharCountConvention>>({
      {ContentCharCountConvention::runes, "runes"},
      {ContentCharCountConvention::graphemes, "graphemes"},
  });
};

// The length of `text` under `convention`.
qint64 countChars(ContentCharCountConvention convention, const QString& text);

namespace ContentCharCountMigration {

// Records collected before the watermark count runes, any other graphemes; without a
// watermark `fallbackToRunes` decides.
ContentCharCountConvention conventionFor(Instant collectedAt, bool fallbackToRunes,
                                         std::optional<Instant> watermark);

}  // namespace ContentCharCountMigration

}  // namespace orvane
