#pragma once

#include <QString>

// The individual clean-up rules of SpeechTextOptimizer, in the order it applies them.
namespace orvane::speech_text_rules {

// "X，不对，Y" -> "Y": a correction marker standing as its own clause drops the clause before it.
QString removeSelfCorrections(const QString& text);
QString removeFillerWords(const QString& text);
// A whole clause repeated after a comma or white space, folded when it is a repetition
// candidate.
QString collapseSeparatedDuplicates(const QString& text);
// Units of 2 to 12 clusters repeated back to back, folded to one.
QString collapseShortRepeatedRuns(const QString& text);
// A sentence or clause said twice in a row: the second copy goes with the separator between.
QString collapseAdjacentDuplicatePhrases(const QString& text);
QString normalizeSpacingAndPunctuation(const QString& text);

}  // namespace orvane::speech_text_rules
