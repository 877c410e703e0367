#include "ui/kit/state/app_context.h"

#include "core/src/ports/app_paths.h"
#include "core/src/ports/hotkey_port.h"
#include "core/src/ports/system_info.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/state/account_session.h"
#include "ui/kit/state/appearance_model.h"
#include "ui/kit/state/avatar_model.h"
#include "ui/kit/state/coordinator_api.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/file_open_panel.h"
#include "ui/kit/state/key_labels_model.h"
#include "ui/kit/state/permission_links.h"
#include "ui/kit/state/process_terminator.h"
#include "ui/kit/state/recording_tray_host.h"
#include "ui/kit/state/shortcut_recorder_controller.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/state/update_channel.h"
#include "ui/kit/state/updater_host.h"
#include "ui/kit/state/updater_model.h"
#include "ui/kit/theme/motion_policy.h"

namespace orvane {

// Moving `owned` transfers only the pointers, so references in `services` to the objects it holds
// stay valid.
AppContext::AppContext(Services services, Hosts hosts, AppLocale systemLocale, Owned owned)
    : owned_(std::move(owned)), services_(std::move(services)), hosts_(hosts) {
  // After these four checks no host pointer is null, which the header's accessors rely on when
  // they dereference hosts_.
  if (hosts_.tray == nullptr) {
    ownTray_ = std::make_unique<RecordingTrayHost>();
    hosts_.tray = ownTray_.get();
  }
  if (hosts_.updater == nullptr) {
    ownUpdater_ = std::make_unique<NoUpdaterHost>();
    hosts_.updater = ownUpdater_.get();
  }
  if (hosts_.processTerminator == nullptr) {
    ownTerminator_ = std::make_unique<RecordingProcessTerminator>();
    hosts_.processTerminator = ownTerminator_.get();
  }
  if (hosts_.fileOpenPanel == nullptr) {
    ownFileOpenPanel_ = std::make_unique<NoFileOpenPanel>();
    hosts_.fileOpenPanel = ownFileOpenPanel_.get();
  }
  coordinatorState_ = std::make_unique<CoordinatorStateModel>(services_.coordinator);
  uiLanguage_ = std::make_unique<UiLanguageModel>(services_.uiLanguage, services_.settings,
                                                  std::move(systemLocale));
  appearance_ = std::make_unique<AppearanceModel>(services_.settings);
  // Dereferences uiLanguage_, so the language model must be built first; teardown drops the labels
  // before it.
  keyLabels_ = std::make_unique<KeyLabelsModel>(services_.hotkeys, *uiLanguage_);
  // With providersAfterFirstFrame true the last argument is false, leaving the sign-in methods
  // until AccountModel::reloadProviders is called.
  account_ = std::make_unique<AccountModel>(services_.account, nullptr,
                                            !services_.providersAfterFirstFrame);
  avatar_ = std::make_unique<AvatarModel>(services_.account, services_.appPaths.appDataDir());
  permissionLinks_ = std::make_unique<PermissionLinks>(services_.coordinator);
  // The lambda reads the channel and settings on each call instead of fixing the answer here. It
  // captures this, so it must not be called after the context is gone.
  updater_ = std::make_unique<UpdaterModel>(*hosts_.updater, [this] {
    return UpdateChannel::betaEnabled(services_.systemInfo.build().releaseChannel,
                                      services_.settings);
  });
  motion_ = std::make_unique<MotionPolicy>();
}

AppContext::~AppContext() {
  // The models go before what they watch.
  updater_.reset();
  permissionLinks_.reset();
  avatar_.reset();
  account_.reset();
  keyLabels_.reset();
  appearance_.reset();
  uiLanguage_.reset();
  coordinatorState_.reset();
}

QCoro::Task<void> AppContext::openUrl(QString url) const {
  // Calling an empty std::function would throw std::bad_function_call; without an opener the task
  // just completes.
  if (!services_.openUrl)
    co_return;
  auto opening = services_.openUrl(std::move(url));
  co_await opening;
}

AppL10n AppContext::l10n() const {
  return uiLanguage_->l10n();
}

ShortcutRecorderController AppContext::shortcutRecorder() const {
  return ShortcutRecorderController(services_.coordinator, coordinatorState_->state(),
                                    services_.systemInfo.platform(), keyLabels_->labeler());
}

}  // namespace orvane
