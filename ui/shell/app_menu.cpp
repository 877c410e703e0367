/*
 * Translates the application menu and hands it, with the interface language, to the native side.
 * pushAppMenu is the way in: it gets the titles from appMenuTitles and the language from
 * nativeUiLanguageFor, and awaits the host once for each. Nothing is kept between calls, so a
 * change of language needs a new push.
 */
#include "ui/shell/app_menu.h"

#include "core/src/util/logger.h"

namespace orvane {

namespace {

Logger appMenuLog() {
  return Logger(QStringLiteral("orvane.app.appmenu"));
}

}  // namespace

AppMenuTitles appMenuTitles(const AppL10n& l10n, bool updaterConfigured) {
  const auto text = [&l10n](const char* key) { return l10n.string(QString::fromLatin1(key)); };
  AppMenuTitles titles;
  titles.about = text("menuAboutOrvane");
  // Without a configured updater this title is a null string; the other titles are looked up in
  // either case.
  titles.checkForUpdates = updaterConfigured ? text("uiCheckForUpdates") : QString();
  titles.settings = text("uiSettings");
  titles.hide = text("menuHideOrvane");
  titles.hideOthers = text("menuHideOthers");
  titles.showAll = text("menuShowAll");
  titles.quit = text("uiQuitOrvane");
  titles.edit = text("uiEdit");
  titles.undo = text("menuUndo");
  titles.redo = text("menuRedo");
  titles.cut = text("menuCut");
  titles.copy = text("uiCopy");
  titles.paste = text("menuPaste");
  titles.selectAll = text("menuSelectAll");
  titles.services = text("menuServices");
  titles.window = text("menuWindow");
  titles.minimize = text("menuMinimize");
  titles.zoom = text("menuZoom");
  return titles;
}

NativeUiLanguage nativeUiLanguageFor(LumethUILanguage language, bool languageChosen) {
  if (!languageChosen)
    return NativeUiLanguage::system;
  // Only en is told apart here; whatever else was chosen goes out as zhHans.
  return language == LumethUILanguage::en ? NativeUiLanguage::en : NativeUiLanguage::zhHans;
}

// l10n is taken by value, so the coroutine's frame holds its own copy across the awaits; host is a
// reference and must live until the task ends.
QCoro::Task<void> pushAppMenu(AppMenuHost& host, AppL10n l10n, LumethUILanguage language,
                              bool languageChosen, bool updaterConfigured) {
  try {
    auto applying = host.apply(appMenuTitles(l10n, updaterConfigured));
    co_await applying;
  } catch (const std::exception& error) {
    appMenuLog().warning(
        QStringLiteral("appMenuApply failed; the main menu keeps its previous copy: ") +
        QString::fromUtf8(error.what()));
  }
  try {
    auto setting = host.setNativeUiLanguage(nativeUiLanguageFor(language, languageChosen));
    co_await setting;
  } catch (const std::exception& error) {
    appMenuLog().warning(
        QStringLiteral(
            "setNativeUiLanguage failed; the native surfaces keep their previous language: ") +
        QString::fromUtf8(error.what()));
  }
}

}  // namespace orvane
