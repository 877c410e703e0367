/*
 * Passes recognised speech through a fixed chain of rules, with the protected terms masked while
 * the rewriting rules run. A meeting transcript is cut into lines, and the text of each line goes
 * through the same chain as a dictation. The folding of mechanical repetitions is a separate entry
 * with its own mask; the chain does not call it.
 */
#include "core/src/text/speech_text_optimizer.h"

#include <QRegularExpression>

#include "core/src/text/protected_term_mask.h"
#include "core/src/text/speech_text_rules.h"

namespace orvane {

namespace rules = speech_text_rules;

SpeechTextEnvelope SpeechTextOptimizer::optimize(const SpeechTextEnvelope& envelope,
                                                 const QStringList& protectedTerms) {
  if (envelope.mode == RecordingMode::multiSpeaker)
    return envelope.withTexts(
        std::nullopt, optimizeMultiSpeakerTranscript(envelope.cleanedTranscript, protectedTerms));
  const QString& text =
      envelope.optimizedText.isEmpty() ? envelope.rawTranscript : envelope.optimizedText;
  return envelope.withTexts(optimizeSingleSpeakerText(text, protectedTerms));
}

QString SpeechTextOptimizer::optimizeSingleSpeakerText(const QString& text,
                                                       const QStringList& protectedTerms) {
  const ProtectedTermMask mask(text, protectedTerms);
  QString cleaned = rules::removeSelfCorrections(mask.maskedText());
  cleaned = rules::removeFillerWords(cleaned);
  // Runs after the fillers are gone, since copies that only a filler kept apart can be adjacent by
  // now.
  cleaned = rules::collapseAdjacentDuplicatePhrases(cleaned);
  // The terms are restored first, so this last rule sees them as written and not their masked
  // form.
  return rules::normalizeSpacingAndPunctuation(mask.restore(cleaned));
}

QString SpeechTextOptimizer::optimizeMultiSpeakerTranscript(const QString& transcript,
                                                            const QStringList& protectedTerms) {
  // A CR LF pair is one line break, not two.
  static const QRegularExpression lineBreak(
      QStringLiteral("\\r\\n|[\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
  const QStringList lines = transcript.split(lineBreak);
  QStringList cleaned;
  cleaned.reserve(lines.size());
  for (const QString& line : lines) {
    // The first ASCII colon ends the label: "A: at 10:30" gives the label "A" and the text " at
    // 10:30". The label itself skips the rules.
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) {
      cleaned.append(optimizeSingleSpeakerText(line, protectedTerms));
      continue;
    }
    cleaned.append(line.left(colon) + QStringLiteral(": ") +
                   optimizeSingleSpeakerText(line.mid(colon + 1), protectedTerms));
  }
  // Whatever line break the transcript used, the result has line feeds.
  return cleaned.join(u'\n');
}

QString SpeechTextOptimizer::collapseMechanicalRepetitions(const QString& text,
                                                           const QStringList& protecting) {
  const ProtectedTermMask mask(text, protecting);
  const QString folded =
      rules::collapseShortRepeatedRuns(rules::collapseSeparatedDuplicates(mask.maskedText()));
  return mask.restore(folded);
}

}  // namespace orvane
