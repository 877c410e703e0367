/*
 * Defines the modes and recording kinds of the overlay and ties each value to its text name
 * through WireNames. The specialisations sit in the outer namespace because C++ requires a
 * specialisation in a namespace that encloses its template.
 */
#pragma once

#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane::platform {

// What the capsule shows. The names are those of the "mode" of a presentation.
enum class OverlayMode { hidden, listening, paused, processing, draft, inserted, failed, answer };

// Dictation (quick capture included) or a meeting.
enum class OverlayRecordingKind { singleSpeaker, multiSpeaker };

}  // namespace orvane::platform

namespace orvane {

template <>
struct WireNames<platform::OverlayMode> {
  // A string of its own, so renaming the C++ type leaves it unchanged.
  static constexpr std::string_view type = "OverlayVisualState.Mode";
  // The array's length is deduced from its entries, so a new mode left out here does not fail at
  // this declaration; add both together.
  static constexpr std::array table{
      WireName<platform::OverlayMode>{platform::OverlayMode::hidden, "hidden"},
      WireName<platform::OverlayMode>{platform::OverlayMode::listening, "listening"},
      WireName<platform::OverlayMode>{platform::OverlayMode::paused, "paused"},
      WireName<platform::OverlayMode>{platform::OverlayMode::processing, "processing"},
      WireName<platform::OverlayMode>{platform::OverlayMode::draft, "draft"},
      WireName<platform::OverlayMode>{platform::OverlayMode::inserted, "inserted"},
      WireName<platform::OverlayMode>{platform::OverlayMode::failed, "failed"},
      WireName<platform::OverlayMode>{platform::OverlayMode::answer, "answer"},
  };
};

template <>
struct WireNames<platform::OverlayRecordingKind> {
  static constexpr std::string_view type = "OverlayVisualState.RecordingModeKind";
  static constexpr std::array table{
      WireName<platform::OverlayRecordingKind>{platform::OverlayRecordingKind::singleSpeaker,
                                               "singleSpeaker"},
      WireName<platform::OverlayRecordingKind>{platform::OverlayRecordingKind::multiSpeaker,
                                               "multiSpeaker"},
  };
};

}  // namespace orvane
