/*
 * Shows the platform's permission rows and one for notifications, with a status text and a button
 * where pressing it helps. The constructor builds the rows without texts; apply fills them from a
 * permission state and can be repeated for a new state or language. Live polling starts after the
 * first frame, stops on hide or destruction and resumes on the next show. The polling_ flag pairs
 * the start and stop calls.
 */
#include "ui/features/settings/permissions_section.h"

#include <QVBoxLayout>

#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/kit/state/coordinator_api.h"
#include "ui/kit/state/permission_links.h"
#include "ui/kit/state/permission_wording.h"
#include "ui/kit/widgets/after_first_frame.h"
#include "ui/kit/widgets/orvane_secondary_button.h"

namespace orvane {

namespace {

Logger permissionsLog() {
  return Logger(QStringLiteral("orvane.app.settings.permissions"));
}

PermissionKind permissionOf(PermissionRowKind kind) {
  switch (kind) {
    case PermissionRowKind::microphone:
      return PermissionKind::microphone;
    case PermissionRowKind::accessibility:
      return PermissionKind::inputInjection;
    case PermissionRowKind::inputMonitoring:
      return PermissionKind::globalKeyObservation;
    case PermissionRowKind::systemAudio:
      // System audio leaves the switch for the shared return below, which also gives the function
      // a result for a value outside the enumeration.
      break;
  }
  return PermissionKind::systemAudioCapture;
}

PermissionStatus statusOf(const PermissionState& state, PermissionRowKind kind) {
  switch (kind) {
    case PermissionRowKind::microphone:
      return state.microphone;
    case PermissionRowKind::accessibility:
      return state.accessibility;
    case PermissionRowKind::inputMonitoring:
      return state.inputMonitoring;
    case PermissionRowKind::systemAudio:
      return state.systemAudio;
  }
  return PermissionStatus::unknown;
}

}  // namespace

QList<PermissionRowKind> permissionRowKinds(HostPlatform platform) {
  // The order of these lists is the order of the rows, as the constructor adds them one by one.
  if (platform == HostPlatform::windows)
    return {PermissionRowKind::microphone};
  return {PermissionRowKind::microphone, PermissionRowKind::accessibility,
          PermissionRowKind::inputMonitoring, PermissionRowKind::systemAudio};
}

QString permissionStatusText(PermissionStatus status, const AppL10n& l10n) {
  switch (status) {
    case PermissionStatus::authorized:
      return l10n.string(QStringLiteral("uiAuthorized"));
    case PermissionStatus::denied:
      return l10n.string(QStringLiteral("uiDenied"));
    case PermissionStatus::unknown:
      break;
  }
  return l10n.string(QStringLiteral("uiUnknown"));
}

QString notificationStatusText(NotificationPermissionStatus status, const AppL10n& l10n) {
  switch (status) {
    case NotificationPermissionStatus::authorized:
      return l10n.string(QStringLiteral("uiAuthorized"));
    case NotificationPermissionStatus::notDetermined:
      return l10n.string(QStringLiteral("uiNotSet"));
    case NotificationPermissionStatus::denied:
      return l10n.string(QStringLiteral("uiDenied"));
    // For an unsupported status apply hides the row, so this text is set but not seen there.
    case NotificationPermissionStatus::unsupported:
    case NotificationPermissionStatus::unknown:
      break;
  }
  return l10n.string(QStringLiteral("uiUnknown"));
}

PermissionsSection::PermissionsSection(const Theme& theme, CoordinatorApi& coordinator,
                                       PermissionLinks& links, HostPlatform platform,
                                       QWidget* parent)
    : ThemedWidget(theme, parent), coordinator_(coordinator), links_(links), platform_(platform) {
  setObjectName(QStringLiteral("settings-permissions"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  group_ = new SettingGroup(theme, QString());
  column->addWidget(group_);
  for (PermissionRowKind kind : permissionRowKinds(platform)) {
    const PermissionKind permission = permissionOf(kind);
    // The permission is captured by value because the press comes long after the loop variable is
    // gone.
    auto* open = new OrvaneSecondaryButton(theme, QString(), [this, permission] {
      runPermissionAction(links_.request(permission), coordinator_,
                          permissionTitleKey(permission, platform_));
    });
    // A button that cannot change the row (on Linux: a probe of the session) is not shown.
    open->setVisible(permissionActionHelps(permission, platform));
    auto* row = new SettingRow(theme, QString(), open);
    rows_.append({kind, row});
    group_->addRow(row);
  }
  auto* open = new OrvaneSecondaryButton(theme, QString(), [this] {
    detach(coordinator_.manageNotificationPermission(), permissionsLog(),
           QStringLiteral("the notification permission action failed"));
  });
  notification_ = new SettingRow(theme, QString(), open);
  notification_->setObjectName(QStringLiteral("notification-permission-settings"));
  group_->addRow(notification_);
  // The first read and the polling wait until the section has been drawn once; showEvent leaves
  // the first show to this call.
  runAfterFirstFrame(*this, [this] { start(); });
}

PermissionsSection::~PermissionsSection() {
  // Needed when the section is destroyed while shown: by the time the base destructor runs,
  // virtual calls no longer reach this class's hideEvent, so the polling would go on.
  if (polling_)
    links_.stopLivePolling();
}

void PermissionsSection::showEvent(QShowEvent* event) {
  ThemedWidget::showEvent(event);
  // Before the first start the callback from the constructor is still due, and starting here too
  // would start the polling twice. After a hide, started_ is true and polling_ false, so the
  // polling resumes.
  if (started_ && !polling_)
    start();
}

void PermissionsSection::hideEvent(QHideEvent* event) {
  if (polling_) {
    // started_ stays true, which is how the next showEvent knows to resume. Clearing polling_
    // keeps the destructor from stopping a second time.
    polling_ = false;
    links_.stopLivePolling();
  }
  ThemedWidget::hideEvent(event);
}

void PermissionsSection::start() {
  started_ = true;
  polling_ = true;
  // Read once right away, so that changes made while the section was hidden do not have to wait
  // for the polling.
  detach(links_.refresh(), permissionsLog(), QStringLiteral("re-reading the permissions failed"));
  links_.startLivePolling();
}

void PermissionsSection::apply(const PermissionState& permissions, const AppL10n& l10n) {
  // The group's label is set once here, with the language of the texts.
  group_->findChild<Eyebrow*>()->setText(l10n.string(QStringLiteral("uiPermissions")));
  for (const auto& [kind, row] : rows_) {
    const PermissionKind permission = permissionOf(kind);
    row->setTitle(l10n.string(permissionTitleKey(permission, platform_)));
    const PermissionStatus status = statusOf(permissions, kind);
    // The detail is the status text alone or, when the probe text is not empty, the status, a line
    // break and the probe text.
    QString detail = permissionStatusText(status, l10n);
    // On Linux: what the probe checks, or what to do, on a line of its own.
    if (const QString probe = linuxPermissionDetail(permission, status, platform_, l10n);
        !probe.isEmpty())
      detail += u'\n' + probe;
    row->setDetail(detail);
    openButton(row)->setLabel(l10n.string(QStringLiteral("uiOpen")));
  }
  const bool shown = permissions.notifications != NotificationPermissionStatus::unsupported;
  // The row is hidden rather than removed, so a later state with another status brings it back.
  notification_->setVisible(shown);
  notification_->setTitle(l10n.string(QStringLiteral("notificationPermissionTitle")));
  QString detail = notificationStatusText(permissions.notifications, l10n);
  if (platform_ == HostPlatform::windows || platform_ == HostPlatform::linux)
    detail += u'\n' + notificationPermissionDetail(platform_, l10n);
  notification_->setDetail(detail);
  openButton(notification_)->setLabel(l10n.string(QStringLiteral("uiOpen")));
  // Decided again on each apply because it depends on the status; the buttons of the other rows
  // depend on permission and platform alone and are settled in the constructor.
  openButton(notification_)
      ->setVisible(notificationActionHelps(permissions.notifications, platform_));
}

SettingRow* PermissionsSection::row(PermissionRowKind kind) const {
  for (const auto& [rowKind, row] : rows_)
    if (rowKind == kind)
      return row;
  // Reached for kinds the platform has no row for, such as accessibility on Windows; openButton
  // accepts the null.
  return nullptr;
}

SettingRow* PermissionsSection::notificationRow() const {
  // isVisibleTo asks whether the row would show if the section did, so the answer holds while the
  // section itself is hidden, when isVisible would be false.
  return notification_->isVisibleTo(const_cast<PermissionsSection*>(this)) ? notification_
                                                                           : nullptr;
}

OrvaneSecondaryButton* PermissionsSection::openButton(SettingRow* row) const {
  // The cast holds because the constructor gives each row an OrvaneSecondaryButton as its trailing
  // widget. A row with another kind of control must not be passed here.
  return row ? static_cast<OrvaneSecondaryButton*>(row->trailing()) : nullptr;
}

}  // namespace orvane
