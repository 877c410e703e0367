/*
 * Fetches the update feed, works out which build to offer and opens its download page in a
 * browser; it installs nothing itself. The constructor decides whether updates are configured.
 * After that, manual checks, channel changes and timed probes all lead to startFetch(), and reply_
 * is set while a fetch runs so that a second one is not started beside it. onFeedFinished()
 * replaces the items and candidates, publishes the new state and, if the user asked, shows the
 * outcome, whose answer returns through onUserChoice().
 */
#include "platform/src/services/updater/orvane_updater_adapter.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <stdexcept>
#include <utility>

#include "platform/src/app/orvane_build_config.h"
#include "platform/src/services/updater/update_availability.h"

namespace orvane::platform {

namespace {

engine::EncodableValue optionalText(const std::optional<QString>& text) {
  return text ? engine::EncodableValue(*text) : engine::EncodableValue();
}

QString flagText(bool flag) {
  return flag ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

bool OrvaneUpdaterAdapter::isAllowedFeedAddress(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty())
    return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == u"https")
    return true;
  if (scheme != u"http")
    return false;
  const QString host = url.host();
  return host.compare(u"localhost", Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

OrvaneUpdaterAdapter::OrvaneUpdaterAdapter(NativePreferences& defaults,
                                           const std::optional<engine::EncodableMap>& information,
                                           OrvaneHostKind hostKind, Dependencies dependencies,
                                           QObject* parent)
    : UpdaterService(parent), defaults_(defaults), deps_(std::move(dependencies)) {
  const OrvaneBuildConfig config = OrvaneBuildConfig::parse(information);
  if (!config.releaseChannel.isEmpty())
    bundleChannel_ = config.releaseChannel;
  const QString version = config.appVersion.trimmed();
  userAgent_ =
      QByteArray("Orvane/") + (version.isEmpty() ? QByteArray("unknown") : version.toUtf8());
  host_ = deps_.host.value_or(UpdateHostFacts::current(config.buildNumber));
  const engine::EncodableValue* feed =
      information ? information->find(QString::fromLatin1(kFeedUrlKey)) : nullptr;
  const QString feedText = informationText(feed);
  // A development host, or a build without a feed address, leaves here before configured_ is set;
  // checkNow() and channelDidChange() then throw, and startProbing() does nothing.
  if (hostKind != OrvaneHostKind::shipping || feedText.isEmpty())
    return;
  const QUrl url(feedText);
  if (!isAllowedFeedAddress(url)) {
    log_.warning(QStringLiteral("the update feed address is not https; updates stay off"));
    return;
  }
  feedUrl_ = url;
  configured_ = true;
  // With this policy each redirect waits for redirectAllowed(), which startFetch() emits once it
  // has checked the target.
  network_.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

OrvaneUpdaterAdapter::~OrvaneUpdaterAdapter() {
  if (reply_) {
    // Disconnected first because abort() emits finished() at once, which would run
    // onFeedFinished() in the middle of the destruction.
    reply_->disconnect(this);
    reply_->abort();
  }
}

engine::EncodableMap OrvaneUpdaterAdapter::wire() const {
  engine::EncodableList candidates;
  for (const UpdateCandidate& candidate : candidates_) {
    candidates.push_back(
        engine::EncodableMap{{QStringLiteral("buildVersion"), candidate.buildVersion},
                             {QStringLiteral("displayVersion"), candidate.displayVersion},
                             {QStringLiteral("isInstallable"), candidate.installable},
                             {QStringLiteral("channel"), optionalText(candidate.channel)}});
  }
  return {{QStringLiteral("isConfigured"), configured_},
          {QStringLiteral("canCheckForUpdates"), configured_ && !reply_},
          {QStringLiteral("candidates"), candidates},
          {QStringLiteral("availableVersion"), optionalText(availableVersion_)},
          {QStringLiteral("skippedVersion"), optionalText(skippedVersion())},
          {QStringLiteral("lastCheck"), optionalText(lastCheck())}};
}

std::optional<QString> OrvaneUpdaterAdapter::lastCheck() const {
  // Only what a check established may be claimed: nothing before one ends, and never "up to
  // date" after a failure, whatever an earlier feed said.
  if (lastCheckFailed_)
    return QStringLiteral("failed");
  if (!feedLoaded_)
    return std::nullopt;
  // Also a newer build without a label of its own counts: a check offers it.
  if (availableIndex())
    return QStringLiteral("updateFound");
  // Never "up to date" while a newer build is on the feed.
  return availableIndex(true) ? QStringLiteral("skipped") : QStringLiteral("upToDate");
}

void OrvaneUpdaterAdapter::checkNow(bool userInitiated) {
  if (!configured_)
    throw UpdaterNotConfigured();
  if (userInitiated) {
    showResult_ = true;
    // A check already running reports to the user when it ends.
    if (!reply_)
      startFetch();
    return;
  }
  // A background check leaves showResult_ alone, so it opens no dialog unless the user asks for a
  // check while it runs.
  if (!reply_)
    startFetch();
}

void OrvaneUpdaterAdapter::channelDidChange(bool betaEnabled) {
  if (!configured_)
    throw UpdaterNotConfigured();
  // The application's settings hold the choice; this is its word on it, followed at once.
  if (betaEnabled != this->betaEnabled())
    log_.info(QStringLiteral("updates follow the beta channel: %1").arg(flagText(betaEnabled)));
  // Set before the steps below, since availableIndex() reads the choice through betaEnabled().
  betaChoice_ = betaEnabled;
  // The items already loaded are judged again under the new channel, without waiting for the
  // fetch.
  if (feedLoaded_)
    recomputeAvailable();
  restartCycle();
  if (!reply_)
    startFetch();
  // Needed even though startFetch() publishes too: when a check was already running, none was
  // started here and the new result would go unreported.
  publish();
}

void OrvaneUpdaterAdapter::restartCycle() {
  // The check that follows stands for the probe still due: the next one is a whole period away.
  if (!probeStart_.isArmed() && !probeTimer_.isArmed())
    return;
  // Left armed, the delayed first probe would still fire and arm the periodic timer once more.
  probeStart_.cancel();
  probeTimer_.arm(deps_.scheduler->periodic(kProbePeriod, [this] { probe(); }));
}

bool OrvaneUpdaterAdapter::betaEnabled() const {
  return UpdateChannel::betaEnabled(betaChoice_, bundleChannel_);
}

void OrvaneUpdaterAdapter::startProbing() {
  // Further calls do nothing once either timer is armed, so there is only one cycle of probes.
  if (!configured_ || probeStart_.isArmed() || probeTimer_.isArmed())
    return;
  probeStart_.arm(deps_.scheduler->after(kFirstProbeDelay, [this] {
    probe();
    // Armed only after the first probe, so the second one comes kProbePeriod after the first and
    // not after the start.
    probeTimer_.arm(deps_.scheduler->periodic(kProbePeriod, [this] { probe(); }));
  }));
}

void OrvaneUpdaterAdapter::probe() {
  // Skipped while a check runs.
  if (configured_ && !reply_)
    startFetch();
}

void OrvaneUpdaterAdapter::startFetch() {
  QNetworkRequest request(feedUrl_);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setHeader(QNetworkRequest::UserAgentHeader, userAgent_);
  // The time-out counts time without any data arriving, not the length of the whole download.
  request.setTransferTimeout(kFeedTimeoutMs);
  QNetworkReply* reply = network_.get(request);
  reply_ = reply;
  connect(reply, &QNetworkReply::redirected, this, [reply](const QUrl& target) {
    // Redirects stay on https (http only between loopback addresses).
    if (isAllowedFeedAddress(target)) {
      emit reply->redirectAllowed();
      return;
    }
    // The reason is kept on the reply, and set before abort(), because abort() leads straight to
    // onFeedFinished(), which would otherwise find only Qt's text for a cancelled request.
    reply->setProperty("orvaneRefused", QStringLiteral("the update feed redirected to %1, which "
                                                       "is not an https address")
                                            .arg(target.toDisplayString(QUrl::RemoveUserInfo)));
    reply->abort();
  });
  connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
    // Counted while the data arrives, so a feed that is too large is cut off early, even when the
    // server announced no length.
    if (received > kMaxFeedBytes) {
      reply->setProperty("orvaneRefused", QStringLiteral("the update feed is too large"));
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply] { onFeedFinished(reply); });
  publish();
}

void OrvaneUpdaterAdapter::onFeedFinished(QNetworkReply* reply) {
  reply->deleteLater();
  if (reply_ == reply)
    reply_.clear();
  // Read and reset in one step, so the next background check does not inherit the user's request.
  const bool showResult = std::exchange(showResult_, false);
  // A reason recorded by the redirect or size check takes precedence over Qt's own error text.
  QString failure = reply->property("orvaneRefused").toString();
  // Connection, time-out, TLS and proxy failures are below 200; higher codes mean the server
  // answered, with something unusable.
  const bool unreachable = failure.isEmpty() && reply->error() != QNetworkReply::NoError &&
                           reply->error() < QNetworkReply::ContentAccessDenied;
  if (failure.isEmpty() && reply->error() != QNetworkReply::NoError)
    failure = reply->errorString();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Only 200 will do: an empty 204 answer is a failure too, and a missing status reads as 0.
  if (failure.isEmpty() && status != 200)
    failure = QStringLiteral("the update feed answered HTTP %1").arg(status);
  if (failure.isEmpty()) {
    try {
      const QByteArray body = reply->readAll();
      if (body.size() > kMaxFeedBytes)
        throw std::runtime_error("the update feed is too large");
      // When parsing throws, the items and candidates of the last good feed stay as they were;
      // lastCheckFailed_ still makes the state say "failed".
      items_ = parseUpdateFeed(body);
      candidates_.clear();
      // Candidates are built one for one in the order of items_, so an index found in one list is
      // valid for the other.
      for (const UpdateFeedItem& item : std::as_const(items_))
        candidates_.append(candidateOf(item, host_));
      feedLoaded_ = true;
      recomputeAvailable();
    } catch (const std::exception& error) {
      failure = QString::fromUtf8(error.what());
    }
  }
  if (!failure.isEmpty())
    log_.warning(QStringLiteral("the update check failed"), failure);
  // Set before publish(), because wire() derives "lastCheck" from it.
  lastCheckFailed_ = !failure.isEmpty();
  publish();
  if (!showResult || !deps_.dialogs)
    return;
  UpdateCheckOutcome outcome;
  // Stays -1 when there is nothing to offer; onUserChoice() then ignores the answer.
  qsizetype itemIndex = -1;
  if (!failure.isEmpty()) {
    outcome.kind = UpdateCheckOutcome::Kind::failed;
    outcome.failure = unreachable ? UpdateCheckOutcome::Failure::unreachable
                                  : UpdateCheckOutcome::Failure::unusableAnswer;
  } else if (const std::optional<qsizetype> index = availableIndex(true)) {
    // Offered whenever a newer eligible item exists, also when its display version only
    // repeats its build version (which keeps it out of the state's label), and also the
    // version the user skipped: the user asked.
    itemIndex = *index;
    outcome.kind = UpdateCheckOutcome::Kind::available;
    outcome.version = candidates_[itemIndex].displayVersion;
    outcome.skipped = items_[itemIndex].version == skippedVersion();
  }
  // The dialog may be answered after this adapter is gone; the guarded pointer is null by then and
  // the answer is dropped.
  QPointer<OrvaneUpdaterAdapter> self(this);
  deps_.dialogs->show(outcome, [self, itemIndex](UpdateChoice choice) {
    if (self)
      self->onUserChoice(choice, itemIndex);
  });
}

void OrvaneUpdaterAdapter::onUserChoice(UpdateChoice choice, qsizetype itemIndex) {
  if (itemIndex < 0 || itemIndex >= items_.size())
    return;
  // Copied, so the steps below do not depend on items_ staying unchanged.
  const UpdateFeedItem item = items_[itemIndex];
  switch (choice) {
    case UpdateChoice::download:
      openDownloadPage(item);
      break;
    case UpdateChoice::skip:
      // Stores the item's version, not its display version, because availableIndex() compares with
      // the former. Recomputing afterwards takes the skipped build out of the published label.
      defaults_.setValue(QString::fromLatin1(kSkippedVersionKey), item.version);
      recomputeAvailable();
      publish();
      break;
    case UpdateChoice::later:
      break;
  }
}

void OrvaneUpdaterAdapter::openDownloadPage(const UpdateFeedItem& item) {
  // Only a web page is opened; the browser and the user take it from there.
  if (item.link.scheme() != u"https" || item.link.host().isEmpty()) {
    log_.warning(QStringLiteral("the update item has no https download page"));
    // With no page to name, the dialog gets the version alone.
    if (deps_.dialogs)
      deps_.dialogs->showUnopened({item.displayVersion, {}});
    return;
  }
  const UnopenedDownload unopened{item.displayVersion, item.link};
  if (!deps_.openUrl) {
    pageNotOpened(unopened, QStringLiteral("nothing opens web pages here"));
    return;
  }
  // The opener's real outcome decides: one that started but found no browser opened nothing.
  QPointer<OrvaneUpdaterAdapter> self(this);
  deps_.openUrl(item.link, [self, unopened](const UrlOpening& opening) {
    if (self && !opening.opened)
      self->pageNotOpened(unopened, opening.detail);
  });
}

void OrvaneUpdaterAdapter::pageNotOpened(const UnopenedDownload& download, const QString& why) {
  log_.warning(QStringLiteral("no browser opened the download page"),
               download.page.toDisplayString(QUrl::RemoveUserInfo) + QStringLiteral(": ") + why);
  if (deps_.dialogs)
    deps_.dialogs->showUnopened(download);
}

std::optional<qsizetype> OrvaneUpdaterAdapter::availableIndex(bool includingSkipped) const {
  const std::optional<QString> skipped = includingSkipped ? std::nullopt : skippedVersion();
  std::optional<QString> skippedChannel;
  if (skipped) {
    // The skipped version is stored without its channel, so the channel is looked up in the feed.
    // It stays none when that version is no longer listed.
    for (const UpdateFeedItem& item : items_) {
      if (item.version == *skipped) {
        skippedChannel = item.channel;
        break;
      }
    }
  }
  return newestInstallableIndex(candidates_, host_.currentBuild, skipped, skippedChannel,
                                UpdateChannel::allowedChannels(betaEnabled()));
}

void OrvaneUpdaterAdapter::recomputeAvailable() {
  const std::optional<qsizetype> index = availableIndex();
  availableVersion_.reset();
  // A display version that merely repeats the build version is no label: "412" for build "412"
  // publishes none, while "2.1" for build "412" publishes "2.1". lastCheck() says "updateFound" in
  // both cases.
  if (index && candidates_[*index].displayVersion != candidates_[*index].buildVersion)
    availableVersion_ = candidates_[*index].displayVersion;
}

std::optional<QString> OrvaneUpdaterAdapter::skippedVersion() const {
  const std::optional<engine::EncodableValue> value =
      defaults_.value(QString::fromLatin1(kSkippedVersionKey));
  // A stored value of another kind counts as nothing skipped.
  if (value && value->isString())
    return value->toString();
  return std::nullopt;
}

void OrvaneUpdaterAdapter::publish() {
  // An unconfigured adapter never signals; its state can still be read through wire().
  if (configured_)
    emit stateChanged(wire());
}

}  // namespace orvane::platform
