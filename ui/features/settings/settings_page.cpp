/*
 * Builds the settings page once and keeps it current. The constructor makes the sections, and
 * refresh() fills them from the coordinator state, the session snapshot, the key labels, the
 * updater and the language; it runs in full whenever one of these reports a change. Shortcut and
 * consent changes go out as detached calls, and what they change comes back through the same
 * models. After the first frame housekeep() does the work that can wait, including loading the
 * native shortcut presets.
 */
#include "ui/features/settings/settings_page.h"

#include <QPointer>

#include "core/src/auth/session_manager.h"
#include "core/src/ports/system_info.h"
#include "core/src/settings/settings_keys.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "core/src/util/without_answer.h"
#include "ui/features/language/language_settings_row.h"
#include "ui/features/settings/help_section.h"
#include "ui/features/settings/permissions_section.h"
#include "ui/features/settings/privacy_section.h"
#include "ui/features/settings/session_snapshot_model.h"
#include "ui/features/settings/shortcut_section.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/appearance_model.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/key_labels_model.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/state/update_channel.h"
#include "ui/kit/state/updater_model.h"
#include "ui/kit/texts/shortcuts_off_message.h"
#include "ui/kit/widgets/after_first_frame.h"
#include "ui/kit/widgets/page_parts.h"

namespace orvane {

namespace {

Logger settingsLog() {
  return Logger(QStringLiteral("orvane.app.settings"));
}

constexpr int kGroupGap = 36;

// One helper serves both consents: the member pointer picks which setter runs. Without a manager
// the result is empty, and ConsentWriter::change() then does nothing. The returned function keeps
// the bare manager pointer, so the manager must outlive the sections.
ConsentWrite consentWrite(SessionManager* manager,
                          QCoro::Task<void> (SessionManager::*write)(bool)) {
  if (!manager)
    return {};
  return [manager, write](bool granted) { return (manager->*write)(granted); };
}

}  // namespace

SettingsPage::SettingsPage(const Theme& theme, AppContext& context, SettingsPageOptions options,
                           QWidget* parent)
    : ConsolePage(ConsolePageSpacing{}, parent),
      context_(context),
      options_(std::move(options)),
      session_(std::make_unique<SessionSnapshotModel>(context.sessionManager())) {
  setObjectName(QStringLiteral("page-settings"));
  const AppL10n l10n = context.l10n();
  PageStage::Options header;
  header.title = l10n.string(QStringLiteral("navSettings"));
  header.subtitle = l10n.string(QStringLiteral("settingsSubtitle"));
  header.compact = true;
  stage_ = new PageStage(theme, header);
  addSection(stage_);

  // The groups sit in one column, 36 apart.
  auto* groups = new QWidget;
  auto* column = new QVBoxLayout(groups);
  // The top margin puts the same gap between the page header and the first group.
  column->setContentsMargins(0, kGroupGap, 0, 0);
  column->setSpacing(kGroupGap);

  shortcuts_ = new ShortcutSection(theme, l10n.string(QStringLiteral("uiShortcuts")));
  column->addWidget(shortcuts_);

  personalizationGroup_ =
      new SettingGroup(theme, l10n.string(QStringLiteral("settingsGroupPersonalization")));
  personalizationGroup_->setObjectName(QStringLiteral("settings-personalization"));
  language_ = languageSettingsRowFor(theme, context, options_.nativeAppShell);
  personalizationGroup_->addRow(language_);
  // This is no widget, so it gets the page as its parent, and only its two rows go into the group.
  personalization_ = new PersonalizationRows(
      theme, context.coordinator(),
      consentWrite(context.sessionManager(), &SessionManager::setContentCollectionConsent), this);
  personalizationGroup_->addRow(personalization_->consentRow());
  personalizationGroup_->addRow(personalization_->explanationRow());
  column->addWidget(personalizationGroup_);

  permissions_ = new PermissionsSection(theme, context.coordinator(), context.permissionLinks(),
                                        context.systemInfo().platform());
  column->addWidget(permissions_);

  data_ =
      new DataGroup(theme, context.coordinator(),
                    consentWrite(context.sessionManager(), &SessionManager::setDiagnosticsConsent));
  column->addWidget(data_);

  help_ = new HelpSection(theme);
  column->addWidget(help_);
  addSection(groups);

  foot_ = new SettingsFoot(theme, context.scheduler(), context.updater(),
                           context.systemInfo().build(), context.systemInfo().platform());
  addSection(foot_);

  connect(&context.coordinatorState(), &CoordinatorStateModel::stateChanged, this,
          [this] { refresh(); });
  connect(&context.uiLanguage(), &UiLanguageModel::changed, this, [this] { refresh(); });
  connect(&context.keyLabels(), &KeyLabelsModel::changed, this, [this] { refresh(); });
  connect(&context.updater(), &UpdaterModel::changed, this, [this] { refresh(); });
  // The consents are read from the session snapshot, so a change there must refresh the page even
  // if the coordinator state stays the same.
  connect(session_.get(), &SessionSnapshotModel::changed, this, [this] { refresh(); });
  // Several sections were built without texts, so this first call fills them before the page is
  // shown.
  refresh();
  runAfterFirstFrame(*this, [this] { housekeep(); });
}

// Defined here, where SessionSnapshotModel is a complete type, as unique_ptr needs to delete it.
SettingsPage::~SettingsPage() = default;

// Reads everything anew and does not look at which model changed, so the order in which the models
// report does not matter. Texts are set again too, because the language may be what changed.
void SettingsPage::refresh() {
  const AppL10n l10n = context_.l10n();
  const OrvaneCoordinatorState& state = *context_.coordinatorState().state();
  const HostPlatform platform = context_.systemInfo().platform();
  stage_->setTitle(l10n.string(QStringLiteral("navSettings")));
  stage_->setSubtitle(l10n.string(QStringLiteral("settingsSubtitle")));

  CoordinatorApi& coordinator = context_.coordinator();
  // Built again at each refresh, because bindRef depends on the current state. The actions hold
  // the coordinator and not the page.
  ShortcutSectionActions actions;
  actions.bindChord = [&coordinator](ShortcutIntent intent, std::optional<StoredChord> chord) {
    // A refusal shows through the coordinator state.
    detach(withoutAnswer(coordinator.setShortcutChord(std::move(chord), intent)), settingsLog(),
           QStringLiteral("binding a shortcut failed"));
  };
  actions.beginCapture = [&coordinator](ShortcutIntent intent) {
    detach(coordinator.beginShortcutCapture(intent), settingsLog(),
           QStringLiteral("starting a shortcut capture failed"));
  };
  // Otherwise bindRef stays empty, and the section gets no action for binding by reference.
  if (state.nativeShortcutOwned)
    actions.bindRef = [&coordinator](ShortcutIntent intent, std::optional<QString> ref) {
      detach(withoutAnswer(coordinator.setShortcutChordRef(std::move(ref), intent)), settingsLog(),
             QStringLiteral("binding a native shortcut failed"));
    };
  actions.reset = [&coordinator] {
    detach(coordinator.resetShortcutsToDefaults(), settingsLog(),
           QStringLiteral("resetting the shortcuts failed"));
  };
  // Switched off, the hint is the home banner's explanation.
  EscapeHatchText escapeHatch = [l10n, platform](HotkeyRuntimeState runtime) {
    return escapeHatchMessage(runtime, l10n, platform);
  };
  // presets_ is empty until loadPresets() has finished, which then refreshes once more.
  const ShortcutSectionInputs inputs = shortcutSectionInputs(
      state, platform, context_.keyLabels().labeler(), presets_, std::move(escapeHatch));
  shortcuts_->apply(shortcutSectionModel(inputs, l10n), std::move(actions),
                    l10n.string(QStringLiteral("uiReset")));
  shortcuts_->findChild<Eyebrow*>()->setText(l10n.string(QStringLiteral("uiShortcuts")));

  personalizationGroup_->findChild<Eyebrow*>()->setText(
      l10n.string(QStringLiteral("settingsGroupPersonalization")));
  language_->setTitle(l10n.string(QStringLiteral("languageTitle")));
  if (languageNoteShown(options_.nativeAppShell, platform))
    language_->setDetail(l10n.string(QStringLiteral("languageNativeSurfacesNextLaunch")));
  // Both sections get the same view, so they agree on whether the user is signed in. The
  // coordinator's flag counts only without a snapshot.
  const ConsentView consents = consentView(session_->snapshot(), state.signedIn);
  personalization_->apply(consents, l10n);
  permissions_->apply(state.permissions, l10n);
  data_->apply(consents, l10n);

  const QString channel = context_.systemInfo().build().releaseChannel;
  HelpSectionInputs help;
  help.betaOptionShown = UpdateChannel::optionVisible(channel, context_.settings());
  help.betaEnabled = UpdateChannel::betaEnabled(channel, context_.settings());
  // The option may be shown while the updater is not configured, but then it cannot be switched.
  help.betaSwitchEnabled = context_.updater().state().isConfigured;
  help.openGuide = [&coordinator] { coordinator.restartOnboarding(); };
  help.setBeta = [this](bool enabled) { setBetaChannel(enabled); };
  help_->apply(std::move(help), l10n);
  foot_->setL10n(l10n);
}

// The setting is written first, because refresh() reads the beta choice back from the settings.
// The refresh is called directly, as the page does not listen to the settings and so does not rely
// on the updater to report a change.
void SettingsPage::setBetaChannel(bool enabled) {
  settings_keys::updatesBetaChannel.write(context_.settings(), enabled);
  context_.updater().channelDidChange(enabled);
  refresh();
}

void SettingsPage::housekeep() {
  context_.appearance().selfHeal();
  CoordinatorApi& coordinator = context_.coordinator();
  // A capture failure left from earlier should not greet the user on a newly opened page.
  coordinator.clearShortcutCaptureFailure();
  coordinator.refreshContentUploadSummary();
  // The presets are asked for only when the native side owns the shortcuts.
  if (coordinator.isNativeShortcutOwned())
    detach(loadPresets(), settingsLog(), QStringLiteral("loading the shortcut presets failed"));
}

// Asks for the options of one intent after another and collects them in a local map. If the second
// request throws, the options of the first are dropped with the map and presets_ keeps its old
// value, so refresh() never sees a half-filled map.
QCoro::Task<void> SettingsPage::loadPresets() {
  const QPointer<SettingsPage> self(this);
  CoordinatorApi& coordinator = context_.coordinator();
  NativePresetMap loaded;
  for (ShortcutIntent intent : settingsShortcutIntents()) {
    // A failure ends the loading and leaves the map as it was.
    auto asking = coordinator.shortcutPresetOptions(intent);
    QList<NativePresetOption> options = co_await asking;
    // The page may be destroyed during each wait, so this check comes before anything of the page
    // is used again.
    if (!self)
      co_return;
    loaded.insert(intent, std::move(options));
  }
  // Stored in one step after the last answer, and before refresh(), which reads presets_.
  presets_ = std::move(loaded);
  refresh();
}

}  // namespace orvane
