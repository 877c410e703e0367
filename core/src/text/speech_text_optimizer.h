#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include "core/src/voice/speech_text_envelope.h"

namespace orvane {

// Local, rule-based clean-up of recognised speech (Mandarin with mixed Latin words): drops
// spoken self-corrections and filler words, folds the mechanical repetitions that recognisers
// produce, and tidies spacing and punctuation. The user's protected terms pass through
// untouched. Pure functions.
class SpeechTextOptimizer {
 public:
  // A meeting gets its cleaned transcript cleaned; a dictation its optimized text (or, when
  // that is empty, its raw transcript) as the new optimized text.
  static SpeechTextEnvelope optimize(const SpeechTextEnvelope& envelope,
                                     const QStringList& protectedTerms);
  static QString optimizeSingleSpeakerText(const QString& text, const QStringList& protectedTerms);
  // Each line "label: text" keeps its label and has its text cleaned; other lines are cleaned
  // whole.
  static QString optimizeMultiSpeakerTranscript(const QString& transcript,
                                                const QStringList& protectedTerms);

  // Folds a clause repeated after a comma and short units repeated back to back.
  static QString collapseMechanicalRepetitions(const QString& text,
                                               const QStringList& protecting = {});
  // Only units of Chinese characters (with punctuation) fold; never Latin words or numbers.
  static bool isMechanicalRepetitionCandidate(QStringView unit);
  // How often a unit of this many grapheme clusters must repeat back to back to be folded.
  static int minimumFoldableOccurrences(qsizetype unitLength);
};

}  // namespace orvane
