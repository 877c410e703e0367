/*
 * Checks, lowers and creates the UUID text used in requests. Normalizing lowers first and then
 * applies the strict check, so upper-case input is accepted there but not by the check itself.
 */
#include "core/src/api/client_uuid.h"

#include <QUuid>

namespace orvane {

namespace {

bool isLowerHex(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

}  // namespace

bool isCanonicalUuid(QStringView text) {
  if (text.size() != 36)
    return false;
  for (qsizetype i = 0; i < 36; ++i) {
    const char16_t c = text[i].unicode();
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != u'-')
        return false;
    } else if (!isLowerHex(c)) {
      return false;
    }
  }
  // Index 14 starts the third group and index 19 the fourth.
  const char16_t version = text[14].unicode();
  const char16_t variant = text[19].unicode();
  return version >= u'1' && version <= u'8' &&
         (variant == u'8' || variant == u'9' || variant == u'a' || variant == u'b');
}

QString normalizeClientUuid(const QString& text) {
  QString lower = text.toLower();
  // "ABC" comes back as "ABC", since its lowered form is no UUID.
  return isCanonicalUuid(lower) ? lower : text;
}

QString newClientRequestId() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

}  // namespace orvane
