/*
 * Turns the overlay's state into the maps, lists and strings from which the native side shows the
 * capsule. nativeOverlayTokens() gives measures and colours that depend on no input,
 * nativeOverlayStrings() depends on the language alone, and nativeOverlayStyle() is worked out for
 * each presentation. The last takes its title and subtitle from headingOf(), which chooses by mode
 * and then lets completions, notices and quick captures replace the choice, and its buttons from
 * overlayControls(). Nothing is kept between calls; the same arguments give the same result.
 */
#include "ui/shell/overlay_style.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <array>

#include "core/src/history/lumeth_stats.h"
#include "core/src/util/elapsed_label.h"

namespace orvane {

namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

// Colours of the capsule in the light and the dark scheme.
struct PaletteEntry {
  const char* key;
  // 64 bits wide because a value such as 0xFF516D94 is above the signed 32-bit maximum and would
  // turn negative there.
  std::int64_t light;
  std::int64_t dark;
};

// The count has to match the entries: a spare slot would have a null key and go out under an empty
// token name.
constexpr std::array<PaletteEntry, 9> kPalette{{
    {"Palette.accent", 0xFF516D94, 0xFF5F7CA4},
    {"Palette.capBackground", 0xFFFFFFFF, 0xFF222428},
    {"Palette.panelBorder", 0x122C2E31, 0x1AE2E5E9},
    {"Palette.recordingDot", 0xFFCC2538, 0xFFFB575D},
    {"Palette.success", 0xFF05893E, 0xFF43B966},
    {"Palette.text", 0xFF222428, 0xFFF2F3F5},
    {"Palette.text2", 0xFF56585B, 0xFFAFB1B5},
    {"Palette.text3", 0xFF7E8084, 0xFF84868A},
    {"Palette.warning", 0xFFBB6802, 0xFFE58212},
}};

// The capsule's text roles (size in points, weight 100 to 900).
constexpr double kOverlayTitleSize = 13.0;
constexpr int kOverlayTitleWeight = 600;
constexpr double kOverlaySubtitleSize = 11.0;
constexpr int kOverlaySubtitleWeight = 400;

constexpr OverlayCurve kOverlayTransitionCurve{0.16, 1.0, 0.3, 1.0};
constexpr int kOverlayTransitionMs = 340;
constexpr int kLevelFollowMs = 180;

// Message keys of the strings map, in order. "Voice Input" and "Meeting" are not in the table:
// see `literalTitle`.
constexpr std::array<const char*, 23> kStringKeys{
    "navVoiceInput",
    "navMeeting",
    "Voice Input",
    "Meeting",
    "uiPolishOff",
    "uiTranscribingSpeech",
    "uiInserting",
    "uiPolishingDraft",
    "uiProcessingMeeting",
    "uiDraftReady",
    "uiTranscriptReady",
    "uiFinalizing",
    "uiDone",
    "uiTextInserted",
    "uiCouldnTTranscribe",
    "uiFinishRecording",
    "uiCancelAndDismiss",
    "uiPauseMeeting",
    "uiResumeMeeting",
    "recordingStyleLabel",
    "recordingPausedElapsedLabel",
    "uiDraft",
    "uiNoDraftTextAvailable",
};

constexpr std::array<const char*, 8> kAnswerLabelKeys{
    "agentCopy", "agentSave",    "agentRetry",   "agentRecover",
    "agentStop", "agentSources", "agentDetails", "agentClose",
};

EncodableMap textRole(double size, int weight) {
  return EncodableMap{{QStringLiteral("size"), size}, {QStringLiteral("weight"), weight}};
}

// The curve is a general value because overlayCurveWire() yields either a name or a list of four
// numbers.
EncodableMap motion(EncodableValue curve, int durationMs) {
  return EncodableMap{{QStringLiteral("curve"), std::move(curve)},
                      {QStringLiteral("durationMS"), durationMs}};
}

QString text(const AppL10n& l10n, const char* key) {
  return l10n.string(QString::fromLatin1(key));
}

bool chinese(const AppL10n& l10n) {
  return isChinese(l10n.localizations());
}

// The capsule's two literal titles, which the native side looks up by their English words. In
// English they read as written; in Chinese they take the text of the same word in the message
// table (as a record's default title does), or a Chinese capsule would show English titles.
QString literalTitle(const AppL10n& l10n, const char* key) {
  const QString title = QString::fromLatin1(key);
  return chinese(l10n) ? l10n.recordTitle(title) : title;
}

bool isLiteralTitle(const char* key) {
  // qstrcmp compares the characters; == on two const char* would compare addresses. Both words
  // must be spelled as in kStringKeys, or the title is looked up in the message table, which does
  // not have it.
  return qstrcmp(key, "Voice Input") == 0 || qstrcmp(key, "Meeting") == 0;
}

QString routeText(const OverlayAgentAnswer& answer, const AppL10n& l10n) {
  // The order of these tests matters: an answer with the error key agentInProgress reads as
  // routing even when its status is failed.
  if (answer.errorKey == QStringLiteral("agentInProgress"))
    return text(l10n, "agentRouting");
  if (answer.status == AnswerStatus::failed)
    return text(l10n, "agentFailed");
  if (answer.mode == QStringLiteral("routing"))
    return text(l10n, "agentRouting");
  // A web answer reads agentSearching while it is pending and agentWeb in any other status. Modes
  // not named here end at agentDirect.
  if (answer.mode == QStringLiteral("web"))
    return text(l10n, answer.status == AnswerStatus::pending ? "agentSearching" : "agentWeb");
  return text(l10n, "agentDirect");
}

const char* completionTitleKey(CaptureCompletionKind kind) {
  switch (kind) {
    case CaptureCompletionKind::record:
      return "captureRecordSaved";
    case CaptureCompletionKind::task:
      return "captureTaskCreated";
    case CaptureCompletionKind::reminder:
      return "captureReminderCreated";
    case CaptureCompletionKind::reminderNeedsAttention:
      return "captureReminderNeedsAttention";
  }
  // The switch has no default, so the compiler can warn about a kind that is added later; a value
  // outside the cases gets the record title.
  return "captureRecordSaved";
}

QString sourcesLabel(qsizetype count, const AppL10n& l10n) {
  const QString number = QString::number(count);
  // Chinese has one form for every count. English gives "0 sources", "1 source" and "3 sources".
  if (chinese(l10n))
    return number + QStringLiteral(" 个来源");
  return number + (count == 1 ? QStringLiteral(" source") : QStringLiteral(" sources"));
}

struct Heading {
  QString title;
  QString subtitle;
  // Like the footnote, filled only in draft mode; otherwise the default value is sent under its
  // key.
  EncodableValue draftBody;
  EncodableValue footnote;
};

// A notice of finished work with its own title. The native side shows the application's own
// title and subtitle only in a quick capture's form, so a notice takes that form.
bool takesOwnTitle(const OverlayPresentation& p) {
  // A capture completion rules this out because it brings its own heading. headingOf() and
  // nativeOverlayStyle() both ask here, so the form and the text agree.
  return p.mode == OverlayMode::inserted && p.title && !p.captureCompletion;
}

// Starts with the name of the recording mode, refines it in the switch, and lets the chain at the
// end replace title and subtitle together. That chain leaves draftBody and footnote alone, so a
// quick capture in draft mode still carries them.
Heading headingOf(const OverlayPresentation& p, const OverlayStyleContext& c) {
  const AppL10n& l10n = c.l10n;
  const bool meeting = p.recordingMode == RecordingMode::multiSpeaker;
  const QString modeTitle = text(l10n, meeting ? "navMeeting" : "navVoiceInput");
  const QString elapsed = overlayElapsedLabel(p.elapsed);
  const QString styleLine =
      (chinese(l10n) ? QStringLiteral("风格：") : QStringLiteral("Style: ")) + c.styleName;
  Heading h{modeTitle, QString(), EncodableValue(), EncodableValue()};
  switch (p.mode) {
    case OverlayMode::hidden:
      break;
    case OverlayMode::listening:
      if (meeting) {
        h.subtitle = elapsed;
      } else {
        // The live preview comes first. If it is missing or folds to nothing, the line tells how
        // the text will be treated: uiPolishOff, or for a style named "Formal" the line "Style:
        // Formal".
        h.subtitle = foldOverlayWhitespace(p.previewText.value_or(QString()));
        if (h.subtitle.isEmpty())
          h.subtitle = c.polishOff ? text(l10n, "uiPolishOff") : styleLine;
      }
      break;
    case OverlayMode::paused:
      h.subtitle = elapsed;
      break;
    case OverlayMode::processing:
      h.subtitle = text(l10n, meeting ? "uiProcessingMeeting" : "uiTranscribingSpeech");
      break;
    case OverlayMode::draft: {
      if (meeting)
        h.title = text(l10n, "uiDraftReady");
      // The meeting test comes first, so a meeting reads uiFinalizing even with polishOff set;
      // only voice input tells uiInserting from uiPolishingDraft.
      h.subtitle = text(l10n, meeting       ? "uiFinalizing"
                              : c.polishOff ? "uiInserting"
                                            : "uiPolishingDraft");
      const QString draft = foldOverlayWhitespace(p.text.value_or(QString()));
      // A draft that is missing or folds to nothing still gives a line: the prefix followed by
      // uiNoDraftTextAvailable.
      h.draftBody = (chinese(l10n) ? QStringLiteral("草稿：") : QStringLiteral("Draft: ")) +
                    (draft.isEmpty() ? text(l10n, "uiNoDraftTextAvailable") : draft);
      // A meeting's title has become uiDraftReady by now, so the footnote is what still names the
      // mode.
      h.footnote = modeTitle;
      break;
    }
    case OverlayMode::inserted:
      h.title = text(l10n, "uiDone");
      h.subtitle = text(l10n, "uiTextInserted");
      break;
    case OverlayMode::failed:
      h.title = text(l10n, "uiCouldnTTranscribe");
      // value_or() covers a missing text, so *p.text is read only when there is one and it is not
      // empty.
      h.subtitle = p.text.value_or(QString()).isEmpty() ? text(l10n, "errorInternal") : *p.text;
      break;
    case OverlayMode::answer:
      // In answer mode without an answer the heading stays at the mode's name with an empty
      // subtitle.
      if (p.answer) {
        h.title = routeText(*p.answer, l10n);
        h.subtitle = p.answer->question;
      }
      break;
  }

  // The first match wins: completion, then a notice's own title, then quick capture. An inserted
  // presentation that has both a completion and a title therefore shows the completion's heading.
  if (p.captureCompletion) {
    h.title = text(l10n, completionTitleKey(p.captureCompletion->kind));
    h.subtitle = captureCompletionDetail(*p.captureCompletion, l10n, c.zone);
  } else if (takesOwnTitle(p)) {
    h.title = *p.title;
    h.subtitle = p.text.value_or(QString());
  } else if (c.quickCapture && !p.answer) {
    // An answer is exempt, so it keeps its route title and its question even during a quick
    // capture.
    h.title = text(l10n, "captureAskTitle");
    if (p.mode == OverlayMode::listening)
      h.subtitle = text(l10n, "captureAskHint");
    else
      h.subtitle = p.text ? *p.text : text(l10n, "uiTranscribingSpeech");
  }
  return h;
}

}  // namespace

EncodableMap nativeOverlayTokens() {
  // The type of each literal goes along with the value: measures are doubles, the bar count,
  // weights and durations are integers. Writing 15 for 15.0 would send an integer.
  EncodableMap tokens{
      {QStringLiteral("Corner.hero"), 15.0},
      {QStringLiteral("Corner.pill"), 100.0},
      {QStringLiteral("Spacing.s"), 8.0},
      {QStringLiteral("Spacing.m"), 12.0},
      {QStringLiteral("Spacing.l"), 16.0},
      {QStringLiteral("Sizing.capsuleHeight"), 58.0},
      {QStringLiteral("Sizing.draftCapsuleHeight"), 96.0},
      {QStringLiteral("Sizing.liveTranscriptCapsuleHeight"), 148.0},
      {QStringLiteral("Sizing.capsuleWidth"), 308.0},
      {QStringLiteral("Sizing.insertedCapsuleWidth"), 268.0},
      {QStringLiteral("Sizing.draftCapsuleWidth"), 468.0},
      {QStringLiteral("Sizing.waveformBarCount"), 12},
      {QStringLiteral("Sizing.waveformBarWidth"), 2.5},
      {QStringLiteral("Sizing.waveformBarSpacing"), 5.0},
      {QStringLiteral("Sizing.waveformHeight"), 26.0},
      {QStringLiteral("Overlay.activeContentSpacing"), 16.0},
      {QStringLiteral("Overlay.visualSlotWidth"), 88.0},
      {QStringLiteral("Overlay.activeTextWidth"), 140.0},
      {QStringLiteral("Overlay.activeTextSpacing"), 1.0},
      {QStringLiteral("Overlay.compactTextSpacing"), 1.0},
      {QStringLiteral("Overlay.borderWidth"), 0.5},
      {QStringLiteral("Overlay.trailingControlReserve"), 34.0},
      {QStringLiteral("Overlay.liveTranscriptTextHeight"), 96.0},
      {QStringLiteral("OverlayGeometry.chromeInset"), 12.0},
      {QStringLiteral("Typography.overlayTitle"), textRole(kOverlayTitleSize, kOverlayTitleWeight)},
      {QStringLiteral("Typography.overlaySubtitle"),
       textRole(kOverlaySubtitleSize, kOverlaySubtitleWeight)},
      {QStringLiteral("Motion.overlayTransition"),
       motion(overlayCurveWire(kOverlayTransitionCurve), kOverlayTransitionMs)},
      {QStringLiteral("Motion.levelFollow"),
       motion(overlayCurveWire(OverlayCurve::easeOut()), kLevelFollowMs)},
  };
  // Both schemes go out together, so the tokens do not depend on the current appearance; the
  // "dark" entry of nativeOverlayStyle() tells which one is in force.
  for (const PaletteEntry& entry : kPalette)
    tokens.insert(
        QString::fromLatin1(entry.key),
        EncodableMap{{QStringLiteral("light"), entry.light}, {QStringLiteral("dark"), entry.dark}});
  return tokens;
}

EncodableValue overlayCurveWire(const OverlayCurve& curve) {
  if (curve == OverlayCurve::easeOut())
    return QStringLiteral("easeOut");
  if (curve == OverlayCurve::easeIn())
    return QStringLiteral("easeIn");
  if (curve == OverlayCurve::easeInOut())
    return QStringLiteral("easeInOut");
  // Any other curve goes out as its control values in the order x1, y1, x2, y2. The names above
  // need an exact match, so a curve that differs slightly from easeOut also ends here.
  return EncodableList{curve.x1, curve.y1, curve.x2, curve.y2};
}

QMap<QString, QString> nativeOverlayStrings(const AppL10n& l10n) {
  QMap<QString, QString> strings;
  // The two literal titles keep their English words as keys in every language; only their values
  // change. A QMap sorts by key, so the order of the table is not kept.
  for (const char* key : kStringKeys)
    strings.insert(QString::fromLatin1(key),
                   isLiteralTitle(key) ? literalTitle(l10n, key) : text(l10n, key));
  return strings;
}

EncodableMap nativeOverlayStyle(const OverlayPresentation& p, const OverlayStyleContext& c) {
  // Worked out once, so that "title" and "answerTitle" below carry the same text.
  const Heading h = headingOf(p, c);
  EncodableMap style;
  // Inserted only when it is true; otherwise the key is absent rather than false.
  if (c.quickCapture || p.captureCompletion || takesOwnTitle(p))
    style.insert(QStringLiteral("quickCapture"), true);
  // Present only with a completion, where it is true for a reminder that needs attention and false
  // for the other kinds.
  if (p.captureCompletion)
    style.insert(QStringLiteral("captureNeedsAttention"),
                 p.captureCompletion->kind == CaptureCompletionKind::reminderNeedsAttention);
  style.insert(QStringLiteral("title"), h.title);
  style.insert(QStringLiteral("subtitle"), h.subtitle);
  style.insert(QStringLiteral("dark"), c.dark);
  style.insert(QStringLiteral("elapsedLabel"), overlayElapsedLabel(p.elapsed));
  style.insert(
      QStringLiteral("styleLine"),
      (chinese(c.l10n) ? QStringLiteral("风格：") : QStringLiteral("Style: ")) + c.styleName);
  style.insert(QStringLiteral("isPolishOff"), c.polishOff);
  style.insert(QStringLiteral("paused"), p.mode == OverlayMode::paused);
  EncodableList controls;
  for (const QString& control : overlayControls(p))
    controls.emplace_back(control);
  style.insert(QStringLiteral("controls"), std::move(controls));
  style.insert(QStringLiteral("draftBody"), h.draftBody);
  style.insert(QStringLiteral("footnote"), h.footnote);
  if (p.answer) {
    style.insert(QStringLiteral("answerTitle"), h.title);
    // Depends on errorKey alone: while none is set the message is agentGenerating, whatever the
    // status.
    style.insert(QStringLiteral("answerMessage"), p.answer->errorKey
                                                      ? c.l10n.string(*p.answer->errorKey)
                                                      : text(c.l10n, "agentGenerating"));
    style.insert(QStringLiteral("answerSourcesLabel"),
                 sourcesLabel(p.answer->sources.size(), c.l10n));
    EncodableMap labels;
    for (const char* key : kAnswerLabelKeys)
      labels.insert(QString::fromLatin1(key), text(c.l10n, key));
    style.insert(QStringLiteral("answerLabels"), std::move(labels));
  }
  return style;
}

QStringList overlayControls(const OverlayPresentation& p) {
  const bool meeting = p.recordingMode == RecordingMode::multiSpeaker;
  QStringList controls;
  // A meeting that is listening or paused gets pause and finish. A paused voice input gets pause
  // and dismiss, a listening one only dismiss, and a hidden overlay nothing.
  if ((p.mode == OverlayMode::listening && meeting) || p.mode == OverlayMode::paused)
    controls << QStringLiteral("pause");
  const bool finish =
      meeting && (p.mode == OverlayMode::listening || p.mode == OverlayMode::paused);
  if (finish)
    controls << QStringLiteral("finish");
  // Finish and dismiss exclude each other, so a running meeting offers no dismiss.
  if (!finish && p.mode != OverlayMode::hidden)
    controls << QStringLiteral("dismiss");
  return controls;
}

QString captureCompletionDetail(const CaptureCompletion& completion, const AppL10n& l10n,
                                const QTimeZone& zone) {
  const QString body = foldOverlayWhitespace(completion.title);
  // A plain record has no schedule, so its due fields are not looked at.
  if (completion.kind == CaptureCompletionKind::record)
    return body;
  const QString separator = QStringLiteral(" · ");

  std::optional<QDateTime> due;
  bool hasTime = false;
  // An exact time wins over a date when both are set. Only this branch sets hasTime, so an entry
  // with just a date does not show the 00:00 that its start of day would give.
  if (completion.dueTime) {
    due = toDateTime(*completion.dueTime).toTimeZone(zone);
    hasTime = true;
  } else if (completion.dueDate) {
    const QDate day = QDate::fromString(*completion.dueDate, QStringLiteral("yyyy-MM-dd"));
    // A date that cannot be parsed leaves `due` empty and is shown as unscheduled. startOfDay() is
    // used because a clock change can make a zone skip midnight.
    if (day.isValid())
      due = day.startOfDay(zone);
  }
  if (!due)
    return body + separator + text(l10n, "captureUnscheduled");

  const QDate dueDay = due->date();
  // Today and tomorrow are counted from the day of completion, not from now, and both days are
  // taken in `zone`. Completed at 23:30 and due at 00:30 is tomorrow, though only an hour lies
  // between. A due day before the completion falls through to month and day.
  const QDate completedDay = toDateTime(completion.completedAt).toTimeZone(zone).date();
  QString day;
  if (dueDay == completedDay)
    day = text(l10n, "uiToday");
  else if (dueDay == completedDay.addDays(1))
    day = text(l10n, "captureTomorrow");
  else if (l10n.localizations().canonicalLocale().startsWith(QStringLiteral("zh")))
    day = QLocale::c().toString(dueDay, QStringLiteral("M月d日"));
  else
    day =
        QLocale(QLocale::English, QLocale::UnitedStates).toString(dueDay, QStringLiteral("MMM d"));

  // In English a title "Pay rent" gives "Pay rent · Mar 5", and with a time "Pay rent · Mar 5 ·
  // 09:00"; the clock is the 24-hour one in both languages.
  QString detail = body + separator + day;
  if (hasTime)
    detail += separator + QLocale::c().toString(due->time(), QStringLiteral("HH:mm"));
  return detail;
}

QString foldOverlayWhitespace(const QString& text) {
  return LumethStats::collapseWhitespace(text);
}

QString overlayElapsedLabel(Duration elapsed) {
  return elapsedClockLabel(elapsed);
}

}  // namespace orvane
