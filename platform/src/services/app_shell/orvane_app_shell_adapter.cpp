#include "platform/src/services/app_shell/orvane_app_shell_adapter.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include "platform/src/app/orvane_build_config.h"
#include "platform/src/services/app_shell/status_item_icons.h"
#include "platform/src/services/app_shell/status_menu.h"
#include "platform/src/services/qt_translations.h"

namespace orvane::platform {

namespace {

// The action runs only while `context` lives: the menu bar may outlive the adapter once a
// window took it.
QAction* addAction(QMenu& menu, const QString& title, const QKeySequence& keys,
                   const QObject* context, std::function<void()> run) {
  QAction* action = menu.addAction(title);
  if (!keys.isEmpty())
    action->setShortcut(keys);
  QObject::connect(action, &QAction::triggered, context, [run = std::move(run)] { run(); });
  return action;
}

// The edit commands go to the first widget, from the one with the keyboard focus outwards
// through its parents, that has the command as a slot (a text field, an editor); when none has
// it, as with a button in focus, the command does nothing.
std::function<void()> toFocusWidget(const char* slot) {
  const QByteArray signature = QMetaObject::normalizedSignature(QByteArray(slot) + "()");
  return [slot, signature] {
    for (QWidget* widget = QApplication::focusWidget(); widget != nullptr;
         widget = widget->parentWidget()) {
      if (widget->metaObject()->indexOfMethod(signature.constData()) >= 0) {
        QMetaObject::invokeMethod(widget, slot);
        return;
      }
    }
  };
}

QWidget* activeWindow() {
  return QApplication::activeWindow();
}

}  // namespace

QPalette statusMenuPalette(bool dark) {
  QPalette palette = QApplication::palette();
  if (!dark)
    return palette;
  const QColor base(0x2c, 0x2c, 0x2e);
  const QColor text(0xf2, 0xf2, 0xf7);
  palette.setColor(QPalette::Window, base);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::Button, base);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8e, 0x8e, 0x93));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x8e, 0x8e, 0x93));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x8e, 0x8e, 0x93));
  // Styles etch disabled text with a copy in the light colour one pixel down and right: on the
  // light menu that copy is lost in the background, on this one it is a bright second text
  // that makes a disabled entry look enabled. It goes into the background here too.
  palette.setColor(QPalette::Disabled, QPalette::Light, base);
  return palette;
}

OrvaneAppShellAdapter::OrvaneAppShellAdapter(NativePreferences& defaults, Dependencies dependencies,
                                             QObject* parent)
    : AppShellService(parent), defaults_(defaults), deps_(std::move(dependencies)) {}

OrvaneAppShellAdapter::~OrvaneAppShellAdapter() {
  // A menu bar not handed to a window is ours.
  if (menuBar_ && menuBar_->parent() == nullptr)
    delete menuBar_.data();
  delete about_.data();
}

void OrvaneAppShellAdapter::statusItemApply(const StatusItemRequest& request) {
  // Decoded first: a refused menu leaves everything as it was.
  PendingApply apply{request, StatusItemEntry::decode(request.menu)};
  pending_ = std::move(apply);
  // Shown once the event loop runs; until then the last request wins.
  if (!applyPosted_) {
    applyPosted_ = true;
    QTimer::singleShot(0, this, [this] {
      applyPosted_ = false;
      applyPending();
    });
  }
}

void OrvaneAppShellAdapter::applyPending() {
  if (!pending_)
    return;
  if (!tray_) {
    tray_ = deps_.makeTray ? deps_.makeTray() : nullptr;
    if (!tray_) {
      log_.warning(QStringLiteral("no system tray: the menu-bar item is not shown"));
      return;
    }
    connect(tray_.get(), &StatusTray::clicked, this,
            [this](const QString& button) { onTrayClicked(button); });
  }
  const StatusItemRequest& request = pending_->request;
  // Only what changed is touched: most applies (the status line's clock) change one title.
  const ShownItem wanted{statusSymbolFor(request.symbolName, request.recording), request.tooltip,
                         request.dark};
  if (!shown_ || shown_->tooltip != wanted.tooltip)
    tray_->setToolTip(wanted.tooltip.value_or(QString()));
  if (!shown_ || shown_->symbol != wanted.symbol)
    tray_->setIcon(statusSymbolIcon(wanted.symbol));
  // Shown once it has its icon: a tray icon made visible without one is refused with a warning.
  if (!shown_)
    tray_->setVisible(true);
  if (!statusMenu_)
    statusMenu_ = std::make_unique<QMenu>();
  if (!shown_ || shown_->dark != wanted.dark) {
    const QPalette palette = statusMenuPalette(wanted.dark);
    statusMenu_->setPalette(palette);
    for (QMenu* submenu : statusMenu_->findChildren<QMenu*>())
      submenu->setPalette(palette);
  }
  syncStatusMenu(*statusMenu_, pending_->entries, this,
                 [this](const QString& id) { emit statusItemCommand(id); });
  shown_ = wanted;
}

void OrvaneAppShellAdapter::onTrayClicked(const QString& button) {
  emit statusItemClicked(button);
  // Both buttons open the same menu.
  if (tray_ && statusMenu_)
    tray_->popUp(*statusMenu_);
}

void OrvaneAppShellAdapter::statusItemDestroy() {
  pending_.reset();
  shown_.reset();
  statusMenu_.reset();
  if (tray_) {
    tray_->setVisible(false);
    tray_.reset();
  }
}

QMenuBar& OrvaneAppShellAdapter::menuBar() {
  if (!menuBar_)
    menuBar_ = new QMenuBar();
  return *menuBar_;
}

void OrvaneAppShellAdapter::appMenuApply(const engine::EncodableMap& items) {
  const AppMenuTitles titles = AppMenuTitles::read(items);
  QMenuBar& bar = menuBar();
  // Built anew each time; the old menus go with their actions.
  for (QAction* action : bar.actions()) {
    if (QMenu* old = action->menu())
      old->deleteLater();
  }
  bar.clear();

  const QString name = informationText(
      deps_.information ? deps_.information->find(QStringLiteral("CFBundleName")) : nullptr);
  QMenu* app = bar.addMenu(name.isEmpty() ? QStringLiteral("Orvane") : name);
  if (!titles.about.isEmpty())
    addAction(*app, titles.about, {}, this, [this] { showAbout(); });
  if (!titles.checkForUpdates.isEmpty()) {
    addAction(*app, titles.checkForUpdates, {}, this,
              [this] { emit appMenuCommand(QStringLiteral("checkForUpdates")); });
  }
  if (!titles.settings.isEmpty()) {
    app->addSeparator();
    addAction(*app, titles.settings, QKeySequence(Qt::CTRL | Qt::Key_Comma), this,
              [this] { emit appMenuCommand(QStringLiteral("settings")); });
  }
  // Services, hide others and show all mean nothing on this desktop: left out.
  if (!titles.hide.isEmpty()) {
    app->addSeparator();
    addAction(*app, titles.hide, QKeySequence(Qt::CTRL | Qt::Key_H), this, [] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isWindow())
          window->hide();
      }
    });
  }
  if (!titles.quit.isEmpty()) {
    app->addSeparator();
    // The application asks about history it could not save before it quits.
    addAction(*app, titles.quit, QKeySequence(Qt::CTRL | Qt::Key_Q), this,
              [this] { emit appMenuCommand(QStringLiteral("quit")); });
  }

  if (!titles.edit.isEmpty()) {
    auto edit = std::make_unique<QMenu>(titles.edit);
    if (!titles.undo.isEmpty())
      addAction(*edit, titles.undo, QKeySequence(Qt::CTRL | Qt::Key_Z), this,
                toFocusWidget("undo"));
    if (!titles.redo.isEmpty()) {
      addAction(*edit, titles.redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this,
                toFocusWidget("redo"));
    }
    if (!edit->isEmpty() && !titles.cut.isEmpty())
      edit->addSeparator();
    if (!titles.cut.isEmpty())
      addAction(*edit, titles.cut, QKeySequence(Qt::CTRL | Qt::Key_X), this, toFocusWidget("cut"));
    if (!titles.copy.isEmpty())
      addAction(*edit, titles.copy, QKeySequence(Qt::CTRL | Qt::Key_C), this,
                toFocusWidget("copy"));
    if (!titles.paste.isEmpty())
      addAction(*edit, titles.paste, QKeySequence(Qt::CTRL | Qt::Key_V), this,
                toFocusWidget("paste"));
    if (!titles.selectAll.isEmpty()) {
      addAction(*edit, titles.selectAll, QKeySequence(Qt::CTRL | Qt::Key_A), this,
                toFocusWidget("selectAll"));
    }
    if (!edit->isEmpty()) {
      edit->setParent(&bar, edit->windowFlags());
      bar.addMenu(edit.release());
    }
  }

  if (!titles.window.isEmpty()) {
    auto window = std::make_unique<QMenu>(titles.window);
    if (!titles.minimize.isEmpty()) {
      addAction(*window, titles.minimize, QKeySequence(Qt::CTRL | Qt::Key_M), this, [] {
        if (QWidget* active = activeWindow())
          active->showMinimized();
      });
    }
    if (!titles.zoom.isEmpty()) {
      addAction(*window, titles.zoom, {}, this, [] {
        if (QWidget* active = activeWindow())
          active->isMaximized() ? active->showNormal() : active->showMaximized();
      });
    }
    if (!window->isEmpty()) {
      window->setParent(&bar, window->windowFlags());
      bar.addMenu(window.release());
    }
  }
}

void OrvaneAppShellAdapter::attachMainWindow(QWidget* window) {
  if (window == nullptr)
    return;
  window_ = window;
  QMenuBar& bar = menuBar();
  if (auto* main = qobject_cast<QMainWindow*>(window)) {
    main->setMenuBar(&bar);
  } else if (QLayout* layout = window->layout()) {
    layout->setMenuBar(&bar);
  } else {
    bar.setParent(window);
    bar.show();
  }
}

std::unique_ptr<QMessageBox> OrvaneAppShellAdapter::makeAboutBox(QWidget* parent) const {
  const NativeDialogLanguage language = nativeDialogLanguage(defaults_);
  const OrvaneBuildConfig config = OrvaneBuildConfig::parse(deps_.information);
  QString name = informationText(
      deps_.information ? deps_.information->find(QStringLiteral("CFBundleName")) : nullptr);
  if (name.isEmpty())
    name = QStringLiteral("Orvane");
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(
      pickText(language, QStringLiteral("About %1"), QStringLiteral("关于 %1")).arg(name));
  box->setIconPixmap(statusSymbolIcon(QStringLiteral("waveform")).pixmap(48, 48));
  box->setText(QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped()));
  QString version = config.appVersion;
  if (!config.buildNumber.isEmpty())
    version += QStringLiteral("\u00a0(%1)").arg(config.buildNumber);  // kept on one line
  box->setInformativeText(
      pickText(language, QStringLiteral("Version\u00a0%1"), QStringLiteral("版本 %1"))
          .arg(version));
  box->addButton(pickText(language, QStringLiteral("OK"), QStringLiteral("好")),
                 QMessageBox::AcceptRole);
  return box;
}

void OrvaneAppShellAdapter::showAbout() {
  if (about_) {
    about_->raise();
    return;
  }
  QMessageBox* box = makeAboutBox(window_).release();
  box->setAttribute(Qt::WA_DeleteOnClose);
  about_ = box;
  box->open();
}

void OrvaneAppShellAdapter::setNativeUiLanguage(const QString& language) {
  storeNativeUiLanguage(language);
  // On Linux Qt's own dialogs follow at once; nothing waits for the next launch.
  applyQtTranslations(language == u"zh-Hans" ? NativeDialogLanguage::simplifiedChinese
                      : language == u"en"    ? NativeDialogLanguage::english
                                             : nativeDialogLanguage(std::nullopt));
}

void OrvaneAppShellAdapter::storeNativeUiLanguage(const QString& language) {
  const QString key = QString::fromLatin1(kInterfaceLanguagesKey);
  if (language == u"zh-Hans" || language == u"en") {
    if (!deps_.domain)
      return;
    const std::optional<engine::EncodableValue> stored = defaults_.value(key);
    const auto* list = stored ? stored->getIf<engine::EncodableList>() : nullptr;
    if (list != nullptr && list->size() == 1 && list->front() == engine::EncodableValue(language))
      return;
    defaults_.setValue(key, engine::EncodableList{language});
    return;
  }
  if (language == u"system") {
    if (deps_.domain && defaults_.value(key))
      defaults_.remove(key);
    return;
  }
  throw AppShellError(
      QStringLiteral("language must be one of zh-Hans/en/system, got \"%1\"").arg(language));
}

bool OrvaneAppShellAdapter::hasRestoredMainFrame() {
  if (deps_.frameLatch) {
    if (const std::optional<bool> latched = deps_.frameLatch())
      return *latched;
  }
  const std::optional<engine::EncodableValue> frame =
      defaults_.value(QString::fromLatin1(kMainFrameKey));
  const auto* text = frame ? frame->getIf<QString>() : nullptr;
  return text != nullptr && !text->trimmed().isEmpty();
}

}  // namespace orvane::platform
