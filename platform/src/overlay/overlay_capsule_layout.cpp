#include "platform/src/overlay/overlay_capsule_layout.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <functional>

#include "platform/src/overlay/overlay_answer_content.h"

namespace orvane::platform {

namespace {

using Mode = OverlayMode;
using Fits = std::function<bool(const QString&)>;

const QString kEllipsis(QChar(0x2026));
// A name set into a sentence stands between these: first strong isolate, pop directional
// isolate.
constexpr char16_t kNameStart = 0x2068;
constexpr char16_t kNameEnd = 0x2069;

// Where a line begins and ends in its text.
struct Line {
  qsizetype start = 0;
  qsizetype end = 0;
};

// The boundaries of the kind in `text` after `start`, in order.
QList<qsizetype> boundaries(const QString& text, QTextBoundaryFinder::BoundaryType type,
                            qsizetype start) {
  QList<qsizetype> found;
  QTextBoundaryFinder finder(type, text);
  finder.setPosition(start);
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
    found.append(at);
  return found;
}

// `text` broken into lines that fit, at the line-break opportunities of its script (inside a
// word only when the word alone does not fit, after one grapheme at least), up to `limit`
// lines; the spaces at a break belong to no line.
QList<Line> breakLines(const QString& text, const Fits& fits, int limit) {
  QList<Line> lines;
  qsizetype start = 0;
  while (lines.size() < limit) {
    while (start < text.size() && text.at(start).isSpace())
      ++start;
    if (start >= text.size())
      break;
    if (fits(text.mid(start).trimmed())) {
      lines.append({start, text.size()});
      break;
    }
    qsizetype cut = -1;
    for (const qsizetype at : boundaries(text, QTextBoundaryFinder::Line, start)) {
      if (!fits(text.mid(start, at - start).trimmed()))
        break;
      cut = at;
    }
    if (cut < 0) {
      const QList<qsizetype> graphemes = boundaries(text, QTextBoundaryFinder::Grapheme, start);
      cut = graphemes.value(0, text.size());
      for (const qsizetype at : graphemes) {
        if (!fits(text.mid(start, at - start)))
          break;
        cut = at;
      }
    }
    lines.append({start, cut});
    start = cut;
  }
  return lines;
}

QStringList linesOf(const QString& text, const QList<Line>& lines) {
  QStringList out;
  for (const Line& line : lines)
    out << text.mid(line.start, line.end - line.start).trimmed();
  return out;
}

// `text` with the name it sets apart shortened in the middle, to as many of its graphemes as
// leave the text `whole`; none when the text sets no name apart, or when even an ellipsis in
// the name's place leaves it too long.
std::optional<QString> withShortenedName(const QString& text, const Fits& whole) {
  const qsizetype open = text.indexOf(QChar(kNameStart));
  const qsizetype close = open < 0 ? -1 : text.indexOf(QChar(kNameEnd), open + 1);
  if (close < 0)
    return std::nullopt;
  const QString name = text.mid(open + 1, close - open - 1);
  QList<qsizetype> cuts = boundaries(name, QTextBoundaryFinder::Grapheme, 0);
  cuts.prepend(0);
  const qsizetype count = cuts.size() - 1;
  // The first half of the graphemes kept from the name's start, the second from its end; no
  // space beside the ellipsis.
  const auto keeping = [&](qsizetype kept) {
    return text.left(open + 1) + name.left(cuts.at((kept + 1) / 2)).trimmed() + kEllipsis +
           name.mid(cuts.at(count - kept / 2)).trimmed() + text.mid(close);
  };
  if (count == 0 || !whole(keeping(0)))
    return std::nullopt;
  qsizetype low = 0;  // always whole
  qsizetype high = count - 1;
  while (low < high) {
    const qsizetype kept = (low + high + 1) / 2;
    if (whole(keeping(kept)))
      low = kept;
    else
      high = kept - 1;
  }
  return keeping(low);
}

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
  if (maxLines < 1)
    return {};
  const Fits fits = [&](const QString& piece) {
    return measure_(piece, size, weight, monospacedDigits) <= width;
  };
  const auto whole = [&](const QString& candidate) {
    return breakLines(candidate, fits, maxLines + 1).size() <= maxLines;
  };
  const QList<Line> lines = breakLines(text, fits, maxLines + 1);
  if (lines.size() <= maxLines)
    return linesOf(text, lines);
  // A name set into the sentence gives way before the sentence does.
  if (const std::optional<QString> shorter = withShortenedName(text, whole))
    return linesOf(*shorter, breakLines(*shorter, fits, maxLines));
  // The last line: as much as fits before the ellipsis.
  QStringList shown = linesOf(text, lines.first(maxLines - 1));
  const qsizetype start = lines.at(maxLines - 1).start;
  qsizetype end = start;
  for (const qsizetype at : boundaries(text, QTextBoundaryFinder::Grapheme, start)) {
    if (!fits(text.mid(start, at - start).trimmed() + kEllipsis))
      break;
    end = at;
  }
  shown << text.mid(start, end - start).trimmed() + kEllipsis;
  return shown;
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
