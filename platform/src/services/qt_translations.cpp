/*
 * Swaps the application's translator for Qt's own texts when the dialog language changes. The
 * translator is kept as a named direct child of the application object, so a later call can find
 * it there and keep it or replace it.
 */
#include "platform/src/services/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/src/util/logger.h"

namespace orvane::platform {

namespace {

// The one translator of Qt's catalogue, found again as a child of the application.
constexpr char kTranslatorName[] = "orvane-qt-translations";

QLocale localeOf(NativeDialogLanguage language) {
  return language == NativeDialogLanguage::simplifiedChinese
             ? QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China)
             : QLocale(QLocale::English, QLocale::UnitedStates);
}

}  // namespace

bool applyQtTranslations(NativeDialogLanguage language) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr)
    return false;
  auto* current = application->findChild<QTranslator*>(QString::fromLatin1(kTranslatorName),
                                                       Qt::FindDirectChildrenOnly);
  const QLocale locale = localeOf(language);
  // The translator reports the language recorded in its catalogue; when that matches, a repeated
  // call ends here without loading the file again.
  if (current != nullptr && current->language() == locale.name())
    return true;
  if (current != nullptr) {
    // The old catalogue goes before the new one is tried, so a failed load cannot leave the
    // previous language in place.
    QCoreApplication::removeTranslator(current);
    delete current;
  }
  if (language == NativeDialogLanguage::english)
    return true;
  auto* translator = new QTranslator(application);
  translator->setObjectName(QString::fromLatin1(kTranslatorName));
  if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
    return true;
  }
  // This also removes the named child, so the next call for Chinese tries to load the catalogue
  // again.
  delete translator;
  Logger(QStringLiteral("orvane.platform.plugin"))
      .warning(
          QStringLiteral("Qt's Chinese translations are not installed (qt6-translations-l10n); "
                         "Qt's own dialogs stay in English"));
  return false;
}

}  // namespace orvane::platform
