/*
 * Makes upper-case UUIDs and brings existing ones to that case, so identifiers differing only in
 * case compare equal once normalized.
 */
#include "core/src/history/history_uuid.h"

#include <QUuid>

namespace orvane {

namespace {

bool isHex(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool hasUuidShape(const QString& text) {
  if (text.size() != 36)
    return false;
  for (qsizetype i = 0; i < 36; ++i) {
    const char16_t c = text[i].unicode();
    // Each dash follows its digit group: 8, then 8+1+4 = 13, 13+1+4 = 18, 18+1+4 = 23.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != u'-' : !isHex(c))
      return false;
  }
  return true;
}

}  // namespace

QString newUuid() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString normalizeUuid(const QString& text) {
  return hasUuidShape(text) ? text.toUpper() : text;
}

}  // namespace orvane
