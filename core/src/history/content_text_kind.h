#pragma once

#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane {

// The texts of a record that the content upload sends: the recogniser's transcript, the
// polished text and the user's own correction.
enum class ContentTextKind { asrRaw, polished, userEdited };

template <>
struct WireNames<ContentTextKind> {
  static constexpr std::string_view type = "ContentTextKind";
  static constexpr auto table = std::to_array<WireName<ContentTextKind>>({
      {ContentTextKind::asrRaw, "asr_raw"},
      {ContentTextKind::polished, "polished"},
      {ContentTextKind::userEdited, "user_edited"},
  });
};

}  // namespace orvane
