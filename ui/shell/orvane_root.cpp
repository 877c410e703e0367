/*
 * Keeps the window's content, the tray, the brightness and the application menu in step with the
 * application's state. Signals from the context and the controller lead to the push methods, which
 * read the current state themselves, so a deferred push sends the values of the moment it runs.
 * The pushes are handed to detach() with a logger and a message instead of being awaited, so the
 * signal handlers return without waiting for the hosts. A single deferred step after construction
 * makes the first pushes and then calls the boot function.
 */
#include "ui/shell/orvane_root.h"

#include <QGuiApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "core/src/ports/system_info.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/appearance_model.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/state/updater_model.h"
#include "ui/shell/app_controller.h"
#include "ui/shell/app_menu.h"
#include "ui/shell/orvane_window_controller.h"
#include "ui/shell/tray_controller.h"

namespace orvane {

namespace {

Logger rootLog() {
  return Logger(QStringLiteral("orvane.app.root"));
}

}  // namespace

OrvaneRoot::OrvaneRoot(AppContext& context, AppController& controller, AppMenuHost& menuHost,
                       RootPages pages, std::function<void()> boot, QWidget* parent)
    : QWidget(parent),
      context_(context),
      controller_(controller),
      menuHost_(menuHost),
      pages_(std::move(pages)),
      boot_(std::move(boot)),
      updaterConfigured_(context.updater().state().isConfigured) {
  setObjectName(QStringLiteral("orvaneRoot"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  showPageForPhase();

  connect(&controller_, &AppController::phaseChanged, this, [this] { showPageForPhase(); });
  connect(&context_.coordinatorState(), &CoordinatorStateModel::stateChanged, this,
          [this] { pushTray(); });
  connect(&context_.uiLanguage(), &UiLanguageModel::changed, this, [this] {
    // After the next frame, so both use the new texts.
    afterNextFrame([this] {
      pushTray();
      pushAppMenu();
    });
  });
  connect(&context_.updater(), &UpdaterModel::changed, this, [this](const UpdaterState& state) {
    // Of the updater's state the menu takes only isConfigured, so other changes, such as progress,
    // push nothing. The constructor stores the first value, which means an initial signal that
    // repeats it is ignored too.
    if (state.isConfigured == updaterConfigured_)
      return;
    updaterConfigured_ = state.isConfigured;
    afterNextFrame([this] { pushAppMenu(); });
  });
  connect(&context_.appearance(), &AppearanceModel::changed, this, [this] { pushBrightness(); });
  // Coming back to the application re-reads what the user may have changed in the system.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
              detach(context_.coordinator().resumeFromSystemSettings(), rootLog(),
                     QStringLiteral("resuming from the system settings failed"));
          });
  // Deferred, so that boot_ is not called from inside the constructor and the creator has the
  // finished root by then.
  afterNextFrame([this] { onFirstFrame(); });
}

OrvaneRoot::~OrvaneRoot() = default;

void OrvaneRoot::afterNextFrame(std::function<void()> step) {
  // A zero-delay timer: the step runs once the current turn of the event loop has finished.
  QTimer::singleShot(0, this, std::move(step));
}

void OrvaneRoot::onFirstFrame() {
  if (firstFrameDone_)
    return;
  // Set before the work below, so a nested call returns at once and boot_ cannot run twice.
  firstFrameDone_ = true;
  // The three pushes are started before boot_, which leads to the window being shown. They are
  // detached, so they may still be under way at that point.
  pushTray();
  pushBrightness();
  pushAppMenu();
  if (boot_)
    boot_();
}

void OrvaneRoot::showPageForPhase() {
  // Every phase but chooseLanguage shares the main page, so moving between two of those keeps the
  // widget and what it holds.
  const bool main = controller_.phase() != AppPhase::chooseLanguage;
  // page_ is a QPointer and turns null when the page is deleted elsewhere; the page is then built
  // again even though its kind has not changed.
  if (page_ && main == mainPageShown_)
    return;
  const RootPageFactory& factory = main ? pages_.mainPage : pages_.languagePage;
  QWidget* next = factory ? factory(context_, controller_, this) : nullptr;
  // Without a new page the old one stays and mainPageShown_ is left alone, so the next phase
  // change tries again.
  if (next == nullptr)
    return;
  if (page_) {
    layout()->removeWidget(page_);
    // Deleted later, not here: the phase change may come from a handler of this very page that is
    // still running.
    page_->deleteLater();
  }
  page_ = next;
  mainPageShown_ = main;
  layout()->addWidget(next);
}

void OrvaneRoot::pushTray() {
  const CoordinatorStatePtr& state = context_.coordinatorState().state();
  // Nothing to show yet; the stateChanged connection pushes again once there is a state.
  if (!state)
    return;
  // Only the native status item shows the full menu (status line, permissions, recent items).
  controller_.pushTrayCopy(TrayMenuCopy::of(context_.l10n(), *state, context_.hasNativeAppShell(),
                                            context_.systemInfo().platform()));
  detach(controller_.rebuildTray(), rootLog(), QStringLiteral("updating the tray failed"));
}

void OrvaneRoot::pushBrightness() {
  const bool dark = context_.appearance().isDark();
  // Window and tray are detached separately, so a failure of one does not keep the other from its
  // new appearance.
  detach(
      controller_.window().setBrightness(dark ? WindowBrightness::dark : WindowBrightness::light),
      rootLog(), QStringLiteral("setting the window brightness failed"));
  detach(controller_.tray().setAppearance(dark), rootLog(),
         QStringLiteral("setting the tray appearance failed"));
}

void OrvaneRoot::pushAppMenu() {
  UiLanguageModel& language = context_.uiLanguage();
  // The orvane:: prefix is needed: inside the class the plain name finds this member, which hides
  // the free function.
  detach(orvane::pushAppMenu(menuHost_, context_.l10n(), language.language(),
                             language.storedChoice().has_value(),
                             context_.updater().state().isConfigured),
         rootLog(), QStringLiteral("pushing the application menu failed"));
}

}  // namespace orvane
