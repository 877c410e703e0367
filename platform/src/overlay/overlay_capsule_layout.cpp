#include "platform/src/overlay/overlay_capsule_layout.h"

#include <algorithm>

#include "platform/src/overlay/overlay_answer_content.h"

namespace orvane::platform {

namespace {
using Mode = OverlayMode;
}  // namespace

double OverlayCapsuleLayout::textWidth(const OverlayVisualState& s,
                                       const OverlayCapsuleMetrics& m) const {
  const auto& type = m.typography;
  return std::max(measure_(s.title, type.overlayTitleSize, type.overlayTitleWeight, false),
                  measure_(s.subtitle, type.overlaySubtitleSize, type.overlaySubtitleWeight,
                           s.usesMonospacedSubtitle));
}

double OverlayCapsuleLayout::visualSlotWidth(const OverlayVisualState& s,
                                             const OverlayCapsuleMetrics& m) {
  switch (s.mode) {
    case Mode::listening:
    case Mode::paused:
      return m.layout.visualSlotWidth;
    case Mode::processing:
    case Mode::draft:
      return kStatusGlyphWidth;
    case Mode::hidden:
    case Mode::inserted:
    case Mode::failed:
    case Mode::answer:
      break;
  }
  return 0;
}

double OverlayCapsuleLayout::compactWidth(const OverlayVisualState& s,
                                          const OverlayCapsuleMetrics& m) const {
  const double t = textWidth(s, m);
  const double l = m.spacing.l;
  const double g = kStatusGlyphWidth;
  const double r = m.layout.trailingControlReserve;
  const double a = m.layout.activeContentSpacing;
  const double p = s.controls.pause ? a + kPauseControlWidth : 0;
  double width = 0;
  switch (s.mode) {
    case Mode::hidden:
      width = t + m.spacing.m + 2 * l + g;
      break;
    case Mode::inserted:
    case Mode::failed:
    case Mode::answer:
      width = g + m.spacing.m + 2 * l + t + r;
      break;
    case Mode::listening:
    case Mode::paused:
      width = t + 2 * l + m.layout.visualSlotWidth + a + p + r;
      break;
    case Mode::processing:
    case Mode::draft:
      width = t + 2 * l + g + a + p + r;
      break;
  }
  const double cap =
      s.mode == Mode::inserted ? m.sizing.insertedCapsuleWidth : m.sizing.capsuleWidth;
  return std::min(width, cap);
}

double OverlayCapsuleLayout::contentWidth(const OverlayVisualState& s,
                                          const OverlayCapsuleMetrics& m) const {
  const bool meetingDraft =
      s.mode == Mode::draft && s.recordingMode == OverlayRecordingKind::multiSpeaker;
  if (s.showsLiveTranscript() || s.isCaptureCompletion || s.mode == Mode::answer || meetingDraft)
    return m.sizing.draftCapsuleWidth;
  return compactWidth(s, m);
}

double OverlayCapsuleLayout::contentHeight(const OverlayVisualState& s,
                                           const OverlayCapsuleMetrics& m, bool sourcesExpanded) {
  if (s.showsLiveTranscript())
    return m.sizing.liveTranscriptCapsuleHeight;
  if (s.mode == Mode::draft && s.recordingMode == OverlayRecordingKind::multiSpeaker)
    return m.sizing.draftCapsuleHeight;
  if (s.mode == Mode::answer && s.answer) {
    return agent_answer_overlay_layout::height(s.answer->text, s.answer->sources.size(),
                                               sourcesExpanded,
                                               m.sizing.liveTranscriptCapsuleHeight);
  }
  return m.sizing.capsuleHeight;
}

QSizeF OverlayCapsuleLayout::contentSize(const OverlayVisualState& s,
                                         const OverlayCapsuleMetrics& m,
                                         bool sourcesExpanded) const {
  return {contentWidth(s, m), contentHeight(s, m, sourcesExpanded)};
}

QSizeF OverlayCapsuleLayout::panelSize(const OverlayVisualState& s, const OverlayCapsuleMetrics& m,
                                       bool sourcesExpanded) const {
  return panelSize(contentSize(s, m, sourcesExpanded), m);
}

QSizeF OverlayCapsuleLayout::panelSize(QSizeF contentSize, const OverlayCapsuleMetrics& m) {
  const double inset = 2 * m.layout.chromeInset;
  return {contentSize.width() + inset, contentSize.height() + inset};
}

OverlayCapsuleLayout::ResizeAnchor OverlayCapsuleLayout::resizeAnchor(const OverlayVisualState& s) {
  return s.mode == Mode::answer ? ResizeAnchor::top : ResizeAnchor::center;
}

}  // namespace orvane::platform
