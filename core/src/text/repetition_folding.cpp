#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "core/src/text/character_classes.h"
#include "core/src/text/graphemes.h"
#include "core/src/text/speech_text_optimizer.h"
#include "core/src/text/speech_text_patterns.h"
#include "core/src/text/speech_text_rules.h"

namespace orvane {

namespace {

namespace p = speech_text_patterns;

constexpr qsizetype kShortestUnit = 2;
constexpr qsizetype kLongestUnit = 12;

bool isCjkIdeograph(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF);
}

// Whether a cluster keeps a unit from folding: it starts with a number, or starts with a
// letter and holds anything but CJK ideographs.
bool blocksFolding(QStringView cluster) {
  bool first = true;
  bool letter = false;
  for (const char32_t c : cluster.toUcs4()) {
    if (first) {
      if (isNumberScalar(c))
        return true;
      letter = isLetterScalar(c);
      first = false;
    }
    if (letter && !isCjkIdeograph(c))
      return true;
  }
  return false;
}

bool unitsEqual(const QStringList& clusters, qsizetype a, qsizetype b, qsizetype n) {
  for (qsizetype k = 0; k < n; ++k) {
    if (clusters[a + k] != clusters[b + k])
      return false;
  }
  return true;
}

// One pass of the run folding for units of `n` clusters; `blocking[i]` caches blocksFolding.
QString collapseRepeatedRun(const QStringList& clusters, const std::vector<bool>& blocking,
                            qsizetype n, bool& changed) {
  const qsizetype size = clusters.size();
  const int minimum = SpeechTextOptimizer::minimumFoldableOccurrences(n);
  QString out;
  qsizetype i = 0;
  while (i < size) {
    if (i + 2 * n <= size && unitsEqual(clusters, i, i + n, n)) {
      const bool candidate =
          std::none_of(blocking.begin() + i, blocking.begin() + i + n, [](bool b) { return b; });
      if (candidate) {
        qsizetype count = 2;
        while (i + (count + 1) * n <= size && unitsEqual(clusters, i, i + count * n, n))
          ++count;
        if (count >= minimum) {
          for (qsizetype k = 0; k < n; ++k)
            out += clusters[i + k];
          i += count * n;
          changed = true;
          continue;
        }
      }
    }
    out += clusters[i];
    ++i;
  }
  return out;
}

// A unit of 2 to 12 code points that starts a clause, separators, and the same unit again
// ending a clause. ("." would also match line terminators in PCRE's other newline modes.)
const QRegularExpression& separatedDuplicate() {
  static const QRegularExpression pattern = [] {
    const QString boundary =
        QStringLiteral("[") + p::segmentSeparators() + p::space() + QStringLiteral("]");
    return QRegularExpression(QStringLiteral("(?:^|(?<=") + boundary + QStringLiteral("))([^") +
                              p::lineTerminators() + QStringLiteral("]{2,12})[，,、") + p::space() +
                              QStringLiteral("]+\\1(?=") + boundary + QStringLiteral("|\\z)"));
  }();
  return pattern;
}

// Whether the character at `i` ends a clause. A "." or "," between two digits belongs to the
// number ("192.168.1.1", "v1.0.0", "2.2", "1,000,000"), which must never be split and folded.
bool separatesSegments(const QString& s, qsizetype i) {
  static const QString separators = QStringLiteral("，。！？；、,.!?;\n");
  const QChar c = s[i];
  if (!separators.contains(c))
    return false;
  if (c != u'.' && c != u',')
    return true;
  const bool digitBefore = i > 0 && s[i - 1].isDigit();
  const bool digitAfter = i + 1 < s.size() && s[i + 1].isDigit();
  return !(digitBefore && digitAfter);
}

struct Segment {
  QString text;
  QString separators;  // the run of separators after it
};

}  // namespace

int SpeechTextOptimizer::minimumFoldableOccurrences(qsizetype unitLength) {
  return unitLength == 2 ? 3 : 2;
}

bool SpeechTextOptimizer::isMechanicalRepetitionCandidate(QStringView unit) {
  const QStringList clusters = Graphemes::split(unit);
  return std::none_of(clusters.begin(), clusters.end(),
                      [](const QString& cluster) { return blocksFolding(cluster); });
}

namespace speech_text_rules {

QString collapseSeparatedDuplicates(const QString& text) {
  if (text.isEmpty())
    return text;
  QString out;
  qsizetype copied = 0;
  QRegularExpressionMatchIterator it = separatedDuplicate().globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    out += QStringView(text).sliced(copied, match.capturedStart() - copied);
    const QString unit = match.captured(1);
    out += SpeechTextOptimizer::isMechanicalRepetitionCandidate(unit) ? unit : match.captured();
    copied = match.capturedEnd();
  }
  if (copied == 0)
    return text;
  out += QStringView(text).sliced(copied);
  return out;
}

QString collapseShortRepeatedRuns(const QString& text) {
  QString current = text;
  QStringList clusters = Graphemes::split(current);
  std::vector<bool> blocking;
  bool stale = true;
  for (qsizetype n = kShortestUnit; n <= kLongestUnit; ++n) {
    if (clusters.size() < 2 * n)
      break;  // longer units fit even less
    if (stale) {
      blocking.assign(clusters.size(), false);
      for (qsizetype i = 0; i < clusters.size(); ++i)
        blocking[i] = blocksFolding(clusters[i]);
      stale = false;
    }
    bool changed = false;
    QString folded = collapseRepeatedRun(clusters, blocking, n, changed);
    if (changed) {
      current = std::move(folded);
      clusters = Graphemes::split(current);
      stale = true;
    }
  }
  return current;
}

QString collapseAdjacentDuplicatePhrases(const QString& text) {
  const QString s = SpeechTextOptimizer::collapseMechanicalRepetitions(text);
  QString leading;
  QList<Segment> kept;
  bool dropped = false;
  qsizetype i = 0;
  while (i < s.size() && separatesSegments(s, i))
    leading += s[i++];
  while (i < s.size()) {
    Segment segment;
    while (i < s.size() && !separatesSegments(s, i))
      segment.text += s[i++];
    while (i < s.size() && separatesSegments(s, i))
      segment.separators += s[i++];
    if (!kept.isEmpty() && kept.last().text == segment.text) {
      // The repeated copy goes with the separator between the copies; its own ending (a
      // sentence end, a line break) stays.
      kept.last().separators = std::move(segment.separators);
      dropped = true;
      continue;
    }
    kept.append(std::move(segment));
  }
  if (!dropped)
    return s;
  QString joined = leading;
  for (const Segment& segment : kept)
    joined += segment.text + segment.separators;
  return collapseShortRepeatedRuns(joined);
}

}  // namespace speech_text_rules

}  // namespace orvane
