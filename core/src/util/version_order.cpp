/*
 * Compares two versions by cutting each into digit runs and letter runs and walking both lists in
 * step. The first unequal pair decides; if one list ends first, the kind of the longer list's next
 * part decides.
 */
#include "core/src/util/version_order.h"

#include <QList>
#include <algorithm>

namespace orvane {

namespace {

enum class CharKind { digit, letter, other };

struct VersionPart {
  QString text;
  bool numeric = false;
};

CharKind kindOf(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9')
    return CharKind::digit;
  if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
    return CharKind::letter;
  return CharKind::other;
}

// "1.0-beta2" becomes 1, 0, beta, 2: a change of character kind ends a run, and separator runs are
// dropped.
QList<VersionPart> splitVersion(const QString& text) {
  QList<VersionPart> parts;
  QString run;
  CharKind runKind = CharKind::other;
  const auto close = [&] {
    if (!run.isEmpty() && runKind != CharKind::other)
      parts.append(VersionPart{run, runKind == CharKind::digit});
    run.clear();
  };
  for (const QChar c : text) {
    const CharKind kind = kindOf(c);
    if (!run.isEmpty() && kind != runKind)
      close();
    runKind = kind;
    run.append(c);
  }
  // The last run has no following character to end it, so it is closed here.
  close();
  return parts;
}

// Leading zeros do not count ("007" is 7), and a run too large for qint64 counts as 0.
qint64 numericValue(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  return ok ? value : 0;
}

// Orders two parts at the same position.
int compareParts(const VersionPart& left, const VersionPart& right) {
  // A mixed pair falls through to the text order, where digits sort before letters, so 1.0.1 is
  // older than 1.0.beta.
  if (left.numeric && right.numeric) {
    const qint64 a = numericValue(left.text);
    const qint64 b = numericValue(right.text);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  // Code-unit order, as the standard comparator does for mixed parts.
  const int order = QString::compare(left.text, right.text, Qt::CaseSensitive);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

VersionOrder compareStandardVersions(const QString& left, const QString& right) {
  const QList<VersionPart> a = splitVersion(left);
  const QList<VersionPart> b = splitVersion(right);
  const qsizetype common = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < common; ++i) {
    const int order = compareParts(a[i], b[i]);
    if (order < 0)
      return VersionOrder::ascending;
    if (order > 0)
      return VersionOrder::descending;
  }
  if (a.size() == b.size())
    return VersionOrder::same;
  if (a.size() > b.size())
    return a[common].numeric ? VersionOrder::descending : VersionOrder::ascending;
  return b[common].numeric ? VersionOrder::ascending : VersionOrder::descending;
}

}  // namespace orvane
