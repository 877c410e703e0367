/*
 * Chooses the family that draws the interface's Latin text, then builds the ordered family list
 * and the default font around it. latinInterfaceFamily tries the desktop's family, the face the
 * font system resolves it to, and a list of usual faces, passing each through drawsLatinText. The
 * checks query Qt's font database, so the application object must exist first.
 */
#include "ui/kit/theme/interface_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include "ui/kit/theme/text_role.h"

namespace orvane {
namespace {

// The usual interface faces of Linux desktops and distributions, in order of preference.
const QStringList& usualLatinFaces() {
  static const QStringList faces = {
      QStringLiteral("Cantarell"),       QStringLiteral("Noto Sans"),
      QStringLiteral("Ubuntu"),          QStringLiteral("DejaVu Sans"),
      QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
      QStringLiteral("FreeSans"),        QStringLiteral("Arial")};
  return faces;
}

// One of the four systems is enough: a face that covers both Latin and Japanese still counts as
// CJK.
bool isCjkFace(const QString& family) {
  const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
  return systems.contains(QFontDatabase::SimplifiedChinese) ||
         systems.contains(QFontDatabase::TraditionalChinese) ||
         systems.contains(QFontDatabase::Japanese) || systems.contains(QFontDatabase::Korean);
}

}  // namespace

const QString& latinPunctuation() {
  // Ellipsis, curly quotes and apostrophe, en and em dash, middle dot.
  static const QString punctuation =
      QStringLiteral("\u2026\u2018\u2019\u201C\u201D\u2013\u2014\u00B7");
  return punctuation;
}

bool drawsLatinText(const QString& family) {
  if (family.isEmpty() || !QFontDatabase::families().contains(family) || isCjkFace(family))
    return false;
  QFont font(family);
  const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::Latin);
  // Qt may substitute another family for the one requested; without the name comparison the loop
  // below could test the substitute's glyphs.
  if (!raw.isValid() || raw.familyName().compare(family, Qt::CaseInsensitive) != 0)
    return false;
  for (const QChar c : latinPunctuation() + QStringLiteral("Aa'\"")) {
    if (!raw.supportsCharacter(c))
      return false;
  }
  return true;
}

QString latinInterfaceFamily(const QString& desktopFamily) {
  if (drawsLatinText(desktopFamily))
    return desktopFamily;
  // An alias: the face the font system gives for it.
  QFont alias(desktopFamily);
  alias.setStyleHint(QFont::SansSerif);
  const QString resolved = QFontInfo(alias).family();
  if (drawsLatinText(resolved))
    return resolved;
  for (const QString& face : usualLatinFaces()) {
    if (drawsLatinText(face))
      return face;
  }
  // Nothing qualified, so the caller gets its own argument back, which may still be an alias or
  // empty.
  return desktopFamily;
}

QStringList interfaceFamilies(const QString& latinFamily) {
  return {latinFamily, QString::fromLatin1(kChineseFallbackFamily)};
}

QFont applicationFont(const QFont& desktopFont, const QString& latinFamily) {
  QFont font = desktopFont;
  font.setFamilies(interfaceFamilies(latinFamily));
  return font;
}

}  // namespace orvane
