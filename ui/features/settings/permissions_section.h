#pragma once

#include "core/src/orchestration/permission_state.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/page_parts.h"

namespace orvane {

class OrvaneSecondaryButton;
class PermissionLinks;
class CoordinatorApi;

enum class PermissionRowKind { microphone, accessibility, inputMonitoring, systemAudio };

// The rows a host shows: only the microphone on Windows, all four elsewhere.
QList<PermissionRowKind> permissionRowKinds(HostPlatform platform);
QString permissionStatusText(PermissionStatus status, const AppL10n& l10n);
QString notificationStatusText(NotificationPermissionStatus status, const AppL10n& l10n);

// The permissions group: each permission with its status and an Open button, and the
// notification row unless notifications are unsupported. On Linux a row also says what the
// session's probe checks, and a button that cannot change the probe is not shown (see
// permission_wording.h); an action that fails says so in a toast. After its first frame
// it re-reads the statuses and starts the live polling; it stops the polling when it goes, if
// it started it. The polling is one switch shared with the onboarding guide, not counted.
// While the section is not shown (the window closed to the tray or minimised) nothing polls:
// it stops the polling when hidden and re-reads and polls again when shown.
class PermissionsSection : public ThemedWidget {
  Q_OBJECT

 public:
  PermissionsSection(const Theme& theme, CoordinatorApi& coordinator, PermissionLinks& links,
                     HostPlatform platform, QWidget* parent = nullptr);
  ~PermissionsSection() override;

  void apply(const PermissionState& permissions, const AppL10n& l10n);

  SettingRow* row(PermissionRowKind kind) const;
  // None while notifications are unsupported.
  SettingRow* notificationRow() const;
  OrvaneSecondaryButton* openButton(SettingRow* row) const;
  bool isPolling() const { return polling_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void start();

  CoordinatorApi& coordinator_;
  PermissionLinks& links_;
  HostPlatform platform_;
  QList<std::pair<PermissionRowKind, SettingRow*>> rows_;
  SettingRow* notification_;
  SettingGroup* group_;
  bool polling_ = false;
  bool started_ = false;  // the first frame was shown: polling follows being shown from now on
};

}  // namespace orvane
