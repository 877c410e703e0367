/*
 * Maps the raw inputs of one capsule presentation to the texts and flags it draws, then answers
 * questions about the finished state. resolve() copies the plain inputs, folds the preview text
 * and lets the mode, together with the recording kind, choose title and subtitle through the
 * strings map. The predicates and identity strings read only the state's own fields. resolve()
 * leaves the answer and the quick-capture flags at their defaults, so its result shows no answer
 * content of its own.
 */
#include "platform/src/overlay/overlay_visual_state.h"

#include <algorithm>

namespace orvane::platform {

namespace {

using Mode = OverlayMode;

// Stands for an answer by id, status, character count and number of sources, so text that grows
// changes the identity without being carried in it.
QString answerIdentity(const std::optional<OverlayAnswerContent>& answer) {
  if (!answer)
    return {};
  return QStringLiteral("%1|%2|%3|%4")
      .arg(answer->id, answer->status)
      .arg(agent_answer_overlay_layout::characterCount(answer->text))
      .arg(answer->sources.size());
}

}  // namespace

const OverlayVisualState& OverlayVisualState::hidden() {
  static const OverlayVisualState state;
  return state;
}

QString OverlayVisualState::text(const QString& key, const OverlayStrings& strings) {
  if (key.isEmpty())
    return {};
  // The key doubles as the default, which lets resolve() send free texts such as the style line
  // through the same lookup as real keys.
  return strings.value(key, key);
}

QString OverlayVisualState::foldWhitespace(const QString& text) {
  QStringList words;
  QString word;
  for (const QChar c : text) {
    if (c.isSpace()) {
      // The empty check drops leading and repeated white space; the exchange hands the word over
      // and leaves an empty one to collect the next. " a \n b " becomes "a b".
      if (!word.isEmpty())
        words << std::exchange(word, QString());
    } else {
      word += c;
    }
  }
  if (!word.isEmpty())
    words << word;
  return words.join(u' ');
}

QString OverlayVisualState::elapsedLabel(qint64 elapsedMs) {
  // Clamped first, so neither division sees a negative number. 3725000 ms gives 62 minutes and
  // 3725 % 60 = 5 seconds, hence "62:05".
  const qint64 elapsed = std::max<qint64>(elapsedMs, 0);
  return QStringLiteral("%1:%2")
      .arg(elapsed / 60000, 2, 10, QLatin1Char('0'))
      .arg((elapsed / 1000) % 60, 2, 10, QLatin1Char('0'));
}

OverlayVisualState OverlayVisualState::resolve(const Inputs& in, const OverlayStrings& strings) {
  const auto L = [&strings](const QString& key) { return text(key, strings); };
  const bool meeting = in.recordingMode == OverlayRecordingKind::multiSpeaker;

  OverlayVisualState state;
  state.mode = in.mode;
  state.recordingMode = in.recordingMode;
  // Folded before the switch because the listening case tests it for emptiness: a preview of white
  // space alone counts as no preview.
  state.previewText = foldWhitespace(in.previewText);
  state.previewRevision = in.previewRevision;
  state.isDark = in.isDark;
  state.controls = in.controls;

  switch (in.mode) {
    case Mode::hidden:
      state.title = kHiddenTitle;
      break;
    case Mode::listening:
      if (meeting) {
        state.title = L(QStringLiteral("Meeting"));
        state.subtitle = L(in.elapsedLabel);
        state.usesMonospacedSubtitle = true;
      } else {
        state.title = L(QStringLiteral("navVoiceInput"));
        // Once there is preview text the subtitle stays empty; until then it shows the polish-off
        // notice or the style line.
        if (state.previewText.isEmpty())
          state.subtitle = in.isPolishOff ? L(QStringLiteral("uiPolishOff")) : L(in.styleLine);
      }
      break;
    case Mode::paused:
      state.title = L(meeting ? QStringLiteral("Meeting") : QStringLiteral("Voice Input"));
      // The paused line is used verbatim, without a lookup; only the fallback label passes through
      // the strings map.
      state.subtitle = in.pausedElapsedLine.isEmpty() ? L(in.elapsedLabel) : in.pausedElapsedLine;
      state.usesMonospacedSubtitle = true;
      break;
    case Mode::processing:
      state.title = L(meeting ? QStringLiteral("Meeting") : QStringLiteral("navVoiceInput"));
      state.subtitle = L(meeting ? QStringLiteral("uiProcessingMeeting")
                                 : QStringLiteral("uiTranscribingSpeech"));
      break;
    case Mode::draft:
      if (meeting) {
        state.title = L(QStringLiteral("uiDraftReady"));
        state.subtitle = L(QStringLiteral("uiFinalizing"));
        state.draftBody = in.draftBody;
        // Tests presence, not emptiness: a footnote that is present but empty is kept and does not
        // fall back to the default.
        state.footnote = in.footnote ? in.footnote : L(QStringLiteral("navMeeting"));
      } else {
        state.title = L(QStringLiteral("navVoiceInput"));
        state.subtitle =
            L(in.isPolishOff ? QStringLiteral("uiInserting") : QStringLiteral("uiPolishingDraft"));
      }
      break;
    case Mode::inserted:
      state.title = L(QStringLiteral("uiDone"));
      state.subtitle = L(QStringLiteral("uiTextInserted"));
      break;
    case Mode::failed:
      state.title = L(QStringLiteral("uiCouldnTTranscribe"));
      state.subtitle = in.failureMessage ? L(*in.failureMessage) : QString();
      break;
    case Mode::answer:
      state.title = L(QStringLiteral("agentDirect"));
      break;
  }
  return state;
}

bool OverlayVisualState::showsLiveTranscript() const {
  if (recordingMode != OverlayRecordingKind::singleSpeaker || previewText.isEmpty())
    return false;
  // A quick capture keeps its transcript while processing; other recordings lose it when listening
  // ends.
  return mode == Mode::listening || (mode == Mode::processing && isQuickCapture);
}

bool OverlayVisualState::showsExpandedContent() const {
  return showsLiveTranscript() || mode == Mode::answer;
}

QString OverlayVisualState::contentIdentity() const {
  switch (mode) {
    case Mode::listening:
    case Mode::paused:
    case Mode::processing:
    case Mode::draft:
      // The recording kind is part of the key, so a meeting and a single-speaker recording in the
      // same mode count as different content.
      return toWireName(mode) + u'-' + toWireName(recordingMode);
    case Mode::hidden:
    case Mode::inserted:
    case Mode::failed:
    case Mode::answer:
      break;
  }
  return toWireName(mode);
}

QString OverlayVisualState::transitionIdentity() const {
  // Preview text and elapsed time are left out, so a growing transcript or a ticking clock does
  // not change the identity. The subtitle counts only on failure, where it holds the message.
  return QStringList{toWireName(mode), toWireName(recordingMode), draftBody.value_or(QString()),
                     mode == Mode::failed ? subtitle : QString(),
                     mode == Mode::answer ? answerIdentity(answer) : QString()}
      .join(u'|');
}

}  // namespace orvane::platform
