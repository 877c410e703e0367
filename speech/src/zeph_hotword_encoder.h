#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// Turns the user's vocabulary terms into the hot-word text of one sentence for the speech
// library: one line per term, its pieces separated by single spaces.
namespace ZephHotwordEncoder {

// The pieces of a term joined by spaces: every CJK ideograph is a piece of its own, white
// space separates pieces and is dropped, everything else joins the current piece. The library
// reads "/" as a phrase separator and a piece that begins with ":" as a boost score (an
// unparsable score ends the process, a misplaced one disables every hot word of the sentence),
// so "/" separates pieces here too and leading ":" are stripped from a piece (dropping it when
// nothing remains).
QString sherpaHotwordLine(const QString& term);

// The non-empty lines of the terms, in order, joined with "\n"; "" for none.
QString sherpaHotwordsText(const QStringList& terms);

// "Lumeth NativeZEPH: 本句注入 N 条热词", then "：" and the terms joined by " / " when N > 0.
QString injectionLogLine(const QStringList& terms);
// "Lumeth NativeZEPH: 带热词建流成功（N 行）" with the number of lines of the text.
QString hotwordStreamSucceededLogLine(const QString& hotwordText);

}  // namespace ZephHotwordEncoder

}  // namespace orvane
