/*
 * Builds the sample values that the overlay tests feed to the code under test: an answer, a source
 * of an answer and a complete token payload. Each builder returns a fresh map by value, so a test
 * can overwrite one entry, for instance the bar count in the token payload, without changing what
 * the next test gets. The functions and constants are inline because more than one test source
 * includes the header.
 */
#pragma once

#include <QString>
#include <limits>

#include "engine/src/encodable_value.h"

namespace orvane::platform::overlay_test {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Fixed, so that tests can spell out the identity strings that contain it, such as this id
// followed by "|streaming|9|1".
inline const QString kAnswerId = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

// An answer map that parses, with `sources` source maps.
inline EncodableMap answerMap(EncodableList sources = {}) {
  EncodableMap answer{{"id", kAnswerId},
                      {"question", "what is new"},
                      {"text", "an answer"},
                      {"status", "streaming"}};
  // Without sources the key is left out altogether, so the default answer is a map of four entries
  // and not one with an empty list.
  if (!sources.empty())
    answer.insert("sources", std::move(sources));
  return answer;
}

inline EncodableMap sourceMap(const QString& url) {
  return EncodableMap{{"title", "A page"}, {"url", url}};
}

// The token payload the application sends: the 37 values with both colours of each entry.
inline EncodableMap tokenPayload() {
  // The parameters are 64 bits wide because a value such as 0xFF516D94 is larger than a signed
  // 32-bit integer can hold; this way it stays positive.
  const auto colour = [](qint64 light, qint64 dark) {
    return EncodableValue(EncodableMap{{"light", light}, {"dark", dark}});
  };
  return EncodableMap{
      {"Corner.hero", 15.0},
      {"Corner.pill", 100.0},
      {"Spacing.s", 8.0},
      {"Spacing.m", 12.0},
      {"Spacing.l", 16.0},
      {"Sizing.capsuleHeight", 58.0},
      {"Sizing.draftCapsuleHeight", 96.0},
      {"Sizing.liveTranscriptCapsuleHeight", 148.0},
      {"Sizing.capsuleWidth", 308.0},
      {"Sizing.insertedCapsuleWidth", 268.0},
      {"Sizing.draftCapsuleWidth", 468.0},
      {"Sizing.waveformBarCount", 12},
      {"Sizing.waveformBarWidth", 2.5},
      {"Sizing.waveformBarSpacing", 5.0},
      {"Sizing.waveformHeight", 26.0},
      {"Overlay.activeContentSpacing", 16.0},
      {"Overlay.visualSlotWidth", 88.0},
      {"Overlay.activeTextWidth", 140.0},
      {"Overlay.activeTextSpacing", 1.0},
      {"Overlay.compactTextSpacing", 1.0},
      {"Overlay.borderWidth", 0.5},
      {"Overlay.trailingControlReserve", 34.0},
      {"Overlay.liveTranscriptTextHeight", 96.0},
      {"OverlayGeometry.chromeInset", 12.0},
      {"Typography.overlayTitle", EncodableMap{{"size", 13.0}, {"weight", 600}}},
      {"Typography.overlaySubtitle", EncodableMap{{"size", 11.0}, {"weight", 400}}},
      {"Motion.overlayTransition",
       EncodableMap{{"curve", EncodableList{0.16, 1.0, 0.3, 1.0}}, {"durationMS", 340}}},
      {"Motion.levelFollow", EncodableMap{{"curve", "easeOut"}, {"durationMS", 180}}},
      {"Palette.accent", colour(0xFF516D94, 0xFF5F7CA4)},
      {"Palette.capBackground", colour(0xFFFFFFFF, 0xFF222428)},
      {"Palette.panelBorder", colour(0x122C2E31, 0x1AE2E5E9)},
      {"Palette.recordingDot", colour(0xFFCC2538, 0xFFFB575D)},
      {"Palette.success", colour(0xFF05893E, 0xFF43B966)},
      {"Palette.text", colour(0xFF222428, 0xFFF2F3F5)},
      {"Palette.text2", colour(0xFF56585B, 0xFFAFB1B5)},
      {"Palette.text3", colour(0xFF7E8084, 0xFF84868A)},
      {"Palette.warning", colour(0xFFBB6802, 0xFFE58212)},
  };
}

}  // namespace orvane::platform::overlay_test
