#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace orvane {

// The Latin face of the interface's system text: the desktop's interface font when it is an
// installed face that draws Latin text and its punctuation (ellipsis, curly quotes, dashes) by
// itself. A desktop font that is only an alias ("Sans Serif" on a bare X server) or a CJK face
// would let the Chinese face draw Latin text, with centred ellipses and full-width quotes; then
// the face the alias stands for, or else the first installed of the usual Linux interface
// faces, takes its place. With none of them, the desktop's font stays.
QString latinInterfaceFamily(const QString& desktopFamily);

// Whether `family` is an installed face that is no CJK face and draws every character of
// `latinPunctuation()` itself.
bool drawsLatinText(const QString& family);
// The punctuation that interface texts use and that a Latin face must draw itself.
const QString& latinPunctuation();

// The system text's faces in order: the Latin face first, then the face that covers Chinese, so
// that Latin text, punctuation included, never falls back to the Chinese face.
QStringList interfaceFamilies(const QString& latinFamily);

// The application's default font (text fields, menus, the system's own dialogs): the desktop
// font's size and style over the interface faces.
QFont applicationFont(const QFont& desktopFont, const QString& latinFamily);

}  // namespace orvane
