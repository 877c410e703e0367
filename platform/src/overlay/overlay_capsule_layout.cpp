#include "platform/src/overlay/overlay_capsule_layout.h"

#include <QTextBoundaryFinder>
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

double OverlayCapsuleLayout::compactChrome(const OverlayVisualState& s,
                                           const OverlayCapsuleMetrics& m) const {
  const double l = m.spacing.l;
  const double g = kStatusGlyphWidth;
  const double r = m.layout.trailingControlReserve;
  const double a = m.layout.activeContentSpacing;
  const double p = s.controls.pause ? a + kPauseControlWidth : 0;
  switch (s.mode) {
    case Mode::hidden:
      return m.spacing.m + 2 * l + g;
    case Mode::inserted:
    case Mode::failed:
    case Mode::answer:
      return g + m.spacing.m + 2 * l + r;
    case Mode::listening:
    case Mode::paused:
      return 2 * l + m.layout.visualSlotWidth + a + p + r;
    case Mode::processing:
    case Mode::draft:
      break;
  }
  return 2 * l + g + a + p + r;
}

double OverlayCapsuleLayout::compactWidth(const OverlayVisualState& s,
                                          const OverlayCapsuleMetrics& m) const {
  const double cap =
      s.mode == Mode::inserted ? m.sizing.insertedCapsuleWidth : m.sizing.capsuleWidth;
  return std::min(textWidth(s, m) + compactChrome(s, m), cap);
}

std::optional<double> OverlayCapsuleLayout::fixedWidth(const OverlayVisualState& s,
                                                       const OverlayCapsuleMetrics& m) {
  const bool meetingDraft =
      s.mode == Mode::draft && s.recordingMode == OverlayRecordingKind::multiSpeaker;
  // A quick capture is as wide from its start as its transcript and its result will be: its
  // hint has the room to be read whole, and the capsule does not jump at the first words.
  const bool captureUnderway =
      s.isQuickCapture && (s.mode == Mode::listening || s.mode == Mode::processing);
  if (s.showsLiveTranscript() || s.isCaptureCompletion || s.mode == Mode::answer || meetingDraft ||
      captureUnderway)
    return m.sizing.draftCapsuleWidth;
  return std::nullopt;
}

double OverlayCapsuleLayout::contentWidth(const OverlayVisualState& s,
                                          const OverlayCapsuleMetrics& m) const {
  return fixedWidth(s, m).value_or(compactWidth(s, m));
}

double OverlayCapsuleLayout::contentHeight(const OverlayVisualState& s,
                                           const OverlayCapsuleMetrics& m,
                                           bool sourcesExpanded) const {
  if (s.showsLiveTranscript())
    return m.sizing.liveTranscriptCapsuleHeight;
  if (s.mode == Mode::draft && s.recordingMode == OverlayRecordingKind::multiSpeaker)
    return m.sizing.draftCapsuleHeight;
  if (s.mode == Mode::answer && s.answer) {
    return agent_answer_overlay_layout::height(s.answer->text, s.answer->sources.size(),
                                               sourcesExpanded,
                                               m.sizing.liveTranscriptCapsuleHeight);
  }
  if (!hasTextBlock(s))
    return m.sizing.capsuleHeight;
  return std::max(m.sizing.capsuleHeight, textLines(s, m).height + 2 * m.spacing.m);
}

bool OverlayCapsuleLayout::hasTextBlock(const OverlayVisualState& s) {
  const bool meetingDraft =
      s.mode == Mode::draft && s.recordingMode == OverlayRecordingKind::multiSpeaker;
  return s.mode != Mode::hidden && s.mode != Mode::answer && !s.showsLiveTranscript() &&
         !meetingDraft;
}

double OverlayCapsuleLayout::textRoom(const OverlayVisualState& s,
                                      const OverlayCapsuleMetrics& m) const {
  const double cap = fixedWidth(s, m).value_or(
      s.mode == Mode::inserted ? m.sizing.insertedCapsuleWidth : m.sizing.capsuleWidth);
  return std::max(0.0, cap - compactChrome(s, m));
}

OverlayCapsuleLayout::TextLines OverlayCapsuleLayout::textLines(
    const OverlayVisualState& s, const OverlayCapsuleMetrics& m) const {
  const auto& type = m.typography;
  const double room = textRoom(s, m);
  TextLines lines;
  lines.title =
      wrap(s.title, type.overlayTitleSize, type.overlayTitleWeight, false, room, kMaxTitleLines);
  lines.subtitle = wrap(s.subtitle, type.overlaySubtitleSize, type.overlaySubtitleWeight,
                        s.usesMonospacedSubtitle, room, kMaxSubtitleLines);
  lines.titleLineHeight = lineHeight_(type.overlayTitleSize, type.overlayTitleWeight);
  lines.subtitleLineHeight = lineHeight_(type.overlaySubtitleSize, type.overlaySubtitleWeight);
  const bool stack = s.mode == Mode::inserted || s.mode == Mode::failed;
  lines.spacing = stack ? m.layout.compactTextSpacing : m.layout.activeTextSpacing;
  for (const QString& line : lines.title)
    lines.width = std::max(lines.width,
                           measure_(line, type.overlayTitleSize, type.overlayTitleWeight, false));
  for (const QString& line : lines.subtitle)
    lines.width =
        std::max(lines.width, measure_(line, type.overlaySubtitleSize, type.overlaySubtitleWeight,
                                       s.usesMonospacedSubtitle));
  // An empty title still takes its line, as the block is placed about its middle.
  lines.height =
      static_cast<double>(std::max<qsizetype>(1, lines.title.size())) * lines.titleLineHeight;
  if (!lines.subtitle.isEmpty())
    lines.height +=
        lines.spacing + static_cast<double>(lines.subtitle.size()) * lines.subtitleLineHeight;
  return lines;
}

QStringList OverlayCapsuleLayout::wrap(const QString& text, double size, qint64 weight,
                                       bool monospacedDigits, double width, int maxLines) const {
  const auto fits = [&](const QString& piece) {
    return measure_(piece, size, weight, monospacedDigits) <= width;
  };
  // The boundaries after `start` of the kind, in order.
  const auto boundaries = [&text](QTextBoundaryFinder::BoundaryType type, qsizetype start) {
    QList<qsizetype> found;
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(start);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
      found.append(at);
    return found;
  };
  const QString ellipsis(QChar(0x2026));

  QStringList lines;
  qsizetype start = 0;
  while (start < text.size() && lines.size() < maxLines) {
    while (start < text.size() && text.at(start).isSpace())
      ++start;
    const QString rest = text.mid(start).trimmed();
    if (rest.isEmpty())
      break;
    if (fits(rest)) {
      lines << rest;
      break;
    }
    if (lines.size() == maxLines - 1) {
      // The last line: as much as fits before the ellipsis.
      qsizetype end = start;
      for (const qsizetype at : boundaries(QTextBoundaryFinder::Grapheme, start)) {
        if (!fits(text.mid(start, at - start).trimmed() + ellipsis))
          break;
        end = at;
      }
      lines << text.mid(start, end - start).trimmed() + ellipsis;
      break;
    }
    qsizetype cut = -1;
    for (const qsizetype at : boundaries(QTextBoundaryFinder::Line, start)) {
      if (!fits(text.mid(start, at - start).trimmed()))
        break;
      cut = at;
    }
    if (cut < 0) {
      // A word wider than the line alone breaks where it must, after one grapheme at least.
      const QList<qsizetype> graphemes = boundaries(QTextBoundaryFinder::Grapheme, start);
      cut = graphemes.value(0, text.size());
      for (const qsizetype at : graphemes) {
        if (!fits(text.mid(start, at - start)))
          break;
        cut = at;
      }
    }
    lines << text.mid(start, cut - start).trimmed();
    start = cut;
  }
  return lines;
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
