/*
 * Decides how much of a growing transcript is ready for polishing, counting in graphemes from the
 * start of the text. The rules run in a fixed order, and the first that applies wins: sentence
 * end, pause, length, then waiting time. The detector keeps no state, so the caller supplies the
 * times and the committed count with each call, and a pause or a long wait is noticed only when it
 * calls again.
 */
#include "core/src/voice/semantic_boundary_detector.h"

#include <QStringList>
#include <algorithm>

#include "core/src/text/graphemes.h"
#include "core/src/text/text_trimming.h"

namespace orvane {

namespace {

bool isSentenceEnd(const QString& grapheme) {
  // The ASCII full stop is not in this list, so a "." does not end a sentence here.
  static const QStringList ends{QStringLiteral("。"), QStringLiteral("！"), QStringLiteral("？"),
                                QStringLiteral("!"),  QStringLiteral("?"),  QStringLiteral("\n")};
  return ends.contains(grapheme);
}

bool isSoftBoundary(const QString& grapheme) {
  static const QStringList soft{QStringLiteral("，"), QStringLiteral(","), QStringLiteral("、"),
                                QStringLiteral("；"), QStringLiteral(";"), QStringLiteral("："),
                                QStringLiteral(":"),  QStringLiteral(" "), QStringLiteral("\n")};
  return soft.contains(grapheme);
}

// The last 1-based position at least kMinimumNewGraphemes past `base` whose grapheme matches,
// or `fallback`.
template <typename Match>
qsizetype lastPosition(const QStringList& graphemes, qsizetype base, qsizetype fallback,
                       Match match) {
  // Scans backwards, so the cut covers as much text as possible. Positions closer than the minimum
  // are not looked at: with base 10, a match at 17 is ignored and one at 18 is returned.
  for (qsizetype i = graphemes.size();
       i - base >= RuleBasedSemanticBoundaryDetector::kMinimumNewGraphemes; --i) {
    if (match(graphemes[i - 1]))
      return i;
  }
  return fallback;
}

}  // namespace

QString SemanticBoundaryDecision::toString() const {
  return QStringLiteral("SemanticBoundaryDecision(%1, %2)").arg(end).arg(toWireName(reason));
}

std::optional<SemanticBoundaryDecision> RuleBasedSemanticBoundaryDetector::decision(
    Time lastUpdate, Time now, std::optional<Time> pendingSince, qsizetype committed,
    const QString& text) const {
  const QStringList graphemes = Graphemes::split(text);
  const qsizetype n = graphemes.size();
  // The committed count can exceed the length once a transcript has shrunk; clamping then leaves
  // no new graphemes and yields no decision.
  const qsizetype b = std::clamp<qsizetype>(committed, 0, n);
  if (n - b < kMinimumNewGraphemes)
    return std::nullopt;

  // 0 can stand for "none" because a real match is at least 8.
  const qsizetype sentenceEnd = lastPosition(graphemes, b, 0, isSentenceEnd);
  if (sentenceEnd > 0)
    return SemanticBoundaryDecision{sentenceEnd, SemanticBoundaryReason::punctuation};

  // A pause takes the whole text, unless the new part ends as if the speaker will go on; such a
  // tail can still be cut by the two fallbacks below.
  if (now - lastUpdate >= kPause && !endsWithContinuation(graphemes.mid(b).join(QString())))
    return SemanticBoundaryDecision{n, SemanticBoundaryReason::pause};

  // Without a soft boundary far enough along, the cut falls at the end of the text. With 10
  // committed and 58 graphemes, a comma at 40 gives 40, but a lone comma at 15 gives 58.
  const qsizetype softEnd = lastPosition(graphemes, b, n, isSoftBoundary);
  if (n - b >= kLengthFallback)
    return SemanticBoundaryDecision{softEnd, SemanticBoundaryReason::lengthFallback};
  // This applies even while new text keeps arriving, since it measures from pendingSince and not
  // from the last update.
  if (pendingSince && now - *pendingSince >= kTimeFallback)
    return SemanticBoundaryDecision{softEnd, SemanticBoundaryReason::timeFallback};
  return std::nullopt;
}

bool RuleBasedSemanticBoundaryDetector::endsWithContinuation(const QString& tail) {
  static const QString strip = QStringLiteral(
      "\u0009\u000A\u000B\u000C\u000D\u0020\u0085\u00A0\u1680\u2000\u2001\u2002"
      "\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u2028\u2029\u202F\u205F"
      "\u3000，,、；;：:");
  static const QStringList words{QStringLiteral("因为"),         QStringLiteral("如果"),
                                 QStringLiteral("但是"),         QStringLiteral("然后"),
                                 QStringLiteral("所以"),         QStringLiteral("以及"),
                                 QStringLiteral("或者"),         QStringLiteral("并且"),
                                 QStringLiteral("关于"),         QStringLiteral("通过"),
                                 QStringLiteral("把"),           QStringLiteral("被"),
                                 QStringLiteral("对"),           QStringLiteral("第一个问题是"),
                                 QStringLiteral("第二个问题是"), QStringLiteral("第三个问题是"),
                                 QStringLiteral("我的意思是"),   QStringLiteral("主要包括"),
                                 QStringLiteral("主要是"),       QStringLiteral("也就是说"),
                                 QStringLiteral("because"),      QStringLiteral("if"),
                                 QStringLiteral("but"),          QStringLiteral("then"),
                                 QStringLiteral("so"),           QStringLiteral("and"),
                                 QStringLiteral("or"),           QStringLiteral("about"),
                                 QStringLiteral("through")};
  // Separators are stripped and case is folded before the suffix test, so "Because, " is compared
  // as "because".
  const QString core = trimCharactersIn(tail, strip).toLower();
  if (core.isEmpty())
    return true;
  return std::any_of(words.begin(), words.end(),
                     [&core](const QString& word) { return core.endsWith(word); });
}

}  // namespace orvane
