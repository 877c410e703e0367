/*
 * Reads the arguments of an overlay request into a presentation and derives from it the texts, the
 * classic size and the capsule's visual state. Only parse() can refuse a request: it needs a known
 * mode and, for the answer mode, a usable answer; other missing values get a default or stay
 * unset. visualState() works in two steps: it fills the inputs from the fields and has them
 * resolved, then overrides single parts of the result, so its overrides must stay after the
 * resolve call.
 */
#include "platform/src/overlay/orvane_overlay_presentation.h"

#include <cmath>

namespace orvane::platform {

namespace {

const QString kMultiSpeaker = QStringLiteral("multiSpeaker");

// An empty string counts as absent, so that an empty title gives way to the next source instead of
// blanking the line.
bool nonEmpty(const std::optional<QString>& text) {
  return text && !text->isEmpty();
}

// None when the argument is missing or not a map. The texts come from sibling arguments, not from
// the map; missing ones become empty, except the sources label, which stays unset.
std::optional<OverlayAnswerContent> answerOf(const OrvaneArgs& args) {
  const engine::EncodableValue* answer = args.value(QStringLiteral("answer"));
  if (answer == nullptr || !answer->isMap())
    return std::nullopt;
  return OverlayAnswerContent::parse(
      answer->toMap(), args.string(QStringLiteral("answerTitle")).value_or(QString()),
      args.string(QStringLiteral("answerMessage")).value_or(QString()),
      args.string(QStringLiteral("answerSourcesLabel")),
      args.stringMap(QStringLiteral("answerLabels")).value_or(QMap<QString, QString>()));
}

// Without the key the result is none, and visualState derives the controls from the mode. With it
// the list decides alone: "pause" by itself shows only that control, an empty list shows none.
std::optional<OverlayControls> controlsOf(const OrvaneArgs& args) {
  const QString key = QStringLiteral("controls");
  if (!args.has(key))
    return std::nullopt;
  // A value that is not a list reads as no words at all, hiding every control.
  const QStringList words = args.stringList(key);
  return OverlayControls{words.contains(u"pause"), words.contains(u"finish"),
                         words.contains(u"dismiss")};
}

}  // namespace

// NaN is neither <= 0 nor > 1, so without its own test it would come out unchanged.
double clampedOverlayLevel(double level) {
  if (std::isnan(level) || level <= 0)
    return 0;
  return level > 1 ? 1 : level;
}

// Built once, from the wire names of the enum, so parse() accepts a new mode as soon as wireValues
// lists it.
const QStringList& OrvaneOverlayPresentation::modes() {
  static const QStringList names = [] {
    QStringList all;
    for (const OverlayMode mode : wireValues<OverlayMode>())
      all << toWireName(mode);
    return all;
  }();
  return names;
}

std::optional<OrvaneOverlayPresentation> OrvaneOverlayPresentation::parse(const OrvaneArgs& args) {
  const std::optional<QString> mode = args.string(QStringLiteral("mode"));
  if (!mode || !modes().contains(*mode))
    return std::nullopt;
  OrvaneOverlayPresentation p;
  p.mode = *mode;
  p.answer = answerOf(args);
  // In any other mode an answer that is missing or cannot be read is no reason to refuse; the
  // presentation just carries none.
  if (p.mode == u"answer" && !p.answer)
    return std::nullopt;

  const auto flag = [&args](const char* key, bool fallback) {
    return args.boolValue(QString::fromLatin1(key)).value_or(fallback);
  };
  const auto text = [&args](const char* key) { return args.string(QString::fromLatin1(key)); };
  p.quickCapture = flag("quickCapture", false);
  p.captureNeedsAttention = flag("captureNeedsAttention", false);
  p.recordingMode = text("recordingMode");
  p.text = text("text");
  p.previewText = text("previewText").value_or(QString());
  p.level = clampedOverlayLevel(args.doubleValue(QStringLiteral("level")).value_or(0));
  p.elapsedMs = args.intValue(QStringLiteral("elapsedMs")).value_or(0);
  p.title = text("title");
  p.subtitle = text("subtitle");
  p.dark = flag("dark", true);
  // Without the flag the mode decides. A request may also set it with another mode, and
  // visualState then treats that one as paused too.
  p.paused = flag("paused", p.mode == u"paused");
  p.controls = controlsOf(args);
  p.previewRevision = args.intValue(QStringLiteral("previewRevision")).value_or(0);
  p.draftBody = text("draftBody");
  p.footnote = text("footnote");
  p.elapsedLabel = text("elapsedLabel").value_or(QString());
  p.isPolishOff = flag("isPolishOff", false);
  p.styleLine = text("styleLine").value_or(QString());
  return p;
}

// The title wins over the text, and the text over the fixed word of the mode. An unknown mode name
// is taken as hidden, which like the answer mode has no word and gives an empty string.
QString OrvaneOverlayPresentation::headline() const {
  if (nonEmpty(title))
    return *title;
  if (nonEmpty(text))
    return *text;
  const std::optional<OverlayMode> known = fromWireName<OverlayMode>(mode);
  switch (known.value_or(OverlayMode::hidden)) {
    case OverlayMode::listening:
      return recordingMode == kMultiSpeaker ? QStringLiteral("Meeting")
                                            : QStringLiteral("Listening");
    case OverlayMode::paused:
      return QStringLiteral("Paused");
    case OverlayMode::processing:
      return QStringLiteral("Processing");
    case OverlayMode::draft:
      return QStringLiteral("Draft");
    case OverlayMode::inserted:
      return QStringLiteral("Inserted");
    case OverlayMode::failed:
      return QStringLiteral("Failed");
    case OverlayMode::hidden:
    case OverlayMode::answer:
      break;
  }
  return {};
}

// The subtitle takes the place of the time, which is shown only while listening or paused.
QString OrvaneOverlayPresentation::trailingText() const {
  if (nonEmpty(subtitle))
    return *subtitle;
  if (mode == u"listening" || mode == u"paused")
    return OverlayVisualState::elapsedLabel(elapsedMs);
  return {};
}

// The size of the drawing without the panel's margin. A preview of blanks alone counts as none and
// keeps the height at 44.
QSize OrvaneOverlayPresentation::contentSize(const OrvaneOverlayPresentation& presentation) {
  return presentation.previewText.trimmed().isEmpty() ? QSize(320, 44) : QSize(320, 100);
}

OverlayVisualState OrvaneOverlayPresentation::visualState(const OverlayStrings& strings) const {
  OverlayVisualState::Inputs in;
  in.mode = fromWireName<OverlayMode>(mode).value_or(OverlayMode::hidden);
  in.recordingMode = recordingMode == kMultiSpeaker ? OverlayRecordingKind::multiSpeaker
                                                    : OverlayRecordingKind::singleSpeaker;
  in.previewText = previewText;
  in.previewRevision = previewRevision;
  in.elapsedLabel =
      elapsedLabel.isEmpty() ? OverlayVisualState::elapsedLabel(elapsedMs) : elapsedLabel;
  in.styleLine = styleLine;
  // Either sign of a pause sets the line. A missing subtitle makes it empty but still set, which
  // differs from leaving it unset.
  if (paused || in.mode == OverlayMode::paused)
    in.pausedElapsedLine = subtitle.value_or(QString());
  in.draftBody = draftBody;
  in.footnote = footnote;
  if (in.mode == OverlayMode::failed)
    in.failureMessage = text;
  in.isPolishOff = isPolishOff;
  // Controls sent by the application replace the derived ones as a whole, even when all three are
  // off.
  in.controls = controls.value_or(OverlayControls::derive(in.mode, in.recordingMode));
  in.isDark = dark;

  OverlayVisualState state = OverlayVisualState::resolve(in, strings);
  // A message the application gives a recording it processes (why the recording stopped) is
  // what the subtitle says; so is a running meeting's notice (it records from another
  // microphone now), in place of its time for as long as the application shows it.
  if (!quickCapture && in.mode == OverlayMode::processing && nonEmpty(text))
    state.subtitle = *text;
  if (!quickCapture && in.mode == OverlayMode::listening &&
      in.recordingMode == OverlayRecordingKind::multiSpeaker && nonEmpty(text)) {
    state.subtitle = *text;
    // The monospaced style suits a running time; the notice that replaces it is ordinary text.
    state.usesMonospacedSubtitle = false;
  }
  if (quickCapture) {
    state.title = title.value_or(OverlayVisualState::kHiddenTitle);
    // Only absence is tested here: an empty subtitle still wins over the text, unlike in
    // trailingText. With the subtitle unset and the text "Saved", the line reads "Saved".
    state.subtitle = subtitle ? *subtitle : text.value_or(QString());
    state.dismissFinishesRecording = in.mode == OverlayMode::listening;
    state.isCaptureCompletion = in.mode == OverlayMode::inserted;
    state.captureNeedsAttention = captureNeedsAttention;
    state.isQuickCapture = true;
  }
  // Set in every mode, not just for answers: the adapter's contentSize compares its id with the
  // sources that are open.
  state.answer = answer;
  return state;
}

}  // namespace orvane::platform
