#pragma once

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"
#include "platform/src/app/orvane_host_identity.h"
#include "platform/src/os/native_preferences.h"
#include "platform/src/os/url_opening.h"
#include "platform/src/services/updater/update_feed.h"
#include "platform/src/services/updater/update_result_dialog.h"
#include "platform/src/services/updater/updater_service.h"

class QNetworkReply;

namespace orvane::platform {

// The updater, which only checks: it reads the update feed over HTTPS, offers the newest
// installable version, remembers the version the user skipped, and for a check the user asked
// for shows the result. A skipped version is left out of the automatic checks only: a check the
// user asks for offers it again. "Download" opens the item's https page in the browser; nothing is
// ever downloaded or run. Configured on the shipping identity when the build names a feed. Whether
// beta builds count is the application's setting: it tells the updater of it at start and at
// every change ("updaterChannelDidChange"); until then the bundle's release channel decides.
class OrvaneUpdaterAdapter final : public UpdaterService {
  Q_OBJECT

 public:
  // The build information key of the feed address.
  static constexpr const char* kFeedUrlKey = "LumethUpdateFeedURL";
  // Where the version the user skipped is kept.
  static constexpr const char* kSkippedVersionKey = "lumeth.updates.skipped-version.v1";
  static constexpr Millis kFirstProbeDelay{4'000};
  static constexpr Millis kProbePeriod{6 * 60 * 60 * 1000};
  static constexpr int kFeedTimeoutMs = 30'000;
  static constexpr int kMaxRedirects = 5;
  // A feed larger than this is refused.
  static constexpr qint64 kMaxFeedBytes = 2 * 1024 * 1024;

  struct Dependencies {
    std::shared_ptr<Scheduler> scheduler;
    std::unique_ptr<UpdateDialogs> dialogs;
    // Shows the download page; says once, possibly later, whether it did.
    OpenUrl openUrl;
    // Read from this machine when absent.
    std::optional<UpdateHostFacts> host;
  };

  OrvaneUpdaterAdapter(NativePreferences& defaults,
                       const std::optional<engine::EncodableMap>& information,
                       OrvaneHostKind hostKind, Dependencies dependencies,
                       QObject* parent = nullptr);
  ~OrvaneUpdaterAdapter() override;

  // Whether a feed may be read from `url`: https with a host, or http to a loopback host.
  static bool isAllowedFeedAddress(const QUrl& url);

  engine::EncodableMap wire() const override;
  void checkNow(bool userInitiated) override;
  void channelDidChange(bool betaEnabled) override;
  void startProbing() override;

  bool isConfigured() const { return configured_; }
  const QUrl& feedUrl() const { return feedUrl_; }

 private:
  void probe();
  void startFetch();
  void onFeedFinished(QNetworkReply* reply);
  void onUserChoice(UpdateChoice choice, qsizetype itemIndex);
  void openDownloadPage(const UpdateFeedItem& item);
  void pageNotOpened(const UnopenedDownload& download, const QString& why);
  void restartCycle();
  bool betaEnabled() const;
  void recomputeAvailable();
  // The newest eligible item; passing over what the user skipped unless `includingSkipped`.
  std::optional<qsizetype> availableIndex(bool includingSkipped = false) const;
  std::optional<QString> skippedVersion() const;
  // What the last check that ended found: "upToDate", "updateFound", "skipped" (the only newer
  // items are the skipped version or older ones of its channel) or "failed"; none before.
  std::optional<QString> lastCheck() const;
  void publish();

  NativePreferences& defaults_;
  Dependencies deps_;
  UpdateHostFacts host_;
  std::optional<QString> bundleChannel_;
  // The application's beta choice, once it told it.
  std::optional<bool> betaChoice_;
  // "Orvane/<version>", as every request of the application.
  QByteArray userAgent_;
  QUrl feedUrl_;
  bool configured_ = false;
  QNetworkAccessManager network_;
  QPointer<QNetworkReply> reply_;
  // A user-initiated check is waiting for the running fetch.
  bool showResult_ = false;
  bool feedLoaded_ = false;
  bool lastCheckFailed_ = false;
  QList<UpdateFeedItem> items_;
  QList<UpdateCandidate> candidates_;
  std::optional<QString> availableVersion_;
  TaskSlot probeStart_;
  TaskSlot probeTimer_;
  Logger log_{QStringLiteral("orvane.platform.updater")};
};

}  // namespace orvane::platform
