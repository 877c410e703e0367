#pragma once

#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane {

// Where the user corrected a record's text: the draft in the floating overlay or the record
// detail screen.
enum class ContentEditSource { overlayDraft, historyDetail };

template <>
struct WireNames<ContentEditSource> {
  static constexpr std::string_view type = "ContentEditSource";
  static constexpr auto table = std::to_array<WireName<ContentEditSource>>({
      {ContentEditSource::overlayDraft, "overlay_draft"},
      {ContentEditSource::historyDetail, "history_detail"},
  });
};

}  // namespace orvane
