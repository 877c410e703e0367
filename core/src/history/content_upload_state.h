#pragma once

#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane {

// The consented content upload of one record; stored by name. A record saved while
// `uploading` reads back as `pending`, so an interrupted upload is tried again.
enum class ContentUploadState { pending, uploading, uploaded, failed, skipped };

template <>
struct WireNames<ContentUploadState> {
  static constexpr std::string_view type = "ContentUploadState";
  static constexpr auto table = std::to_array<WireName<ContentUploadState>>({
      {ContentUploadState::pending, "pending"},
      {ContentUploadState::uploading, "uploading"},
      {ContentUploadState::uploaded, "uploaded"},
      {ContentUploadState::failed, "failed"},
      {ContentUploadState::skipped, "skipped"},
  });
};

}  // namespace orvane
