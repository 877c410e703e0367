/*
 * Turns session snapshots, uploads and removals into one AvatarState. follow reacts to snapshots
 * and starts load, which publishes bytes from the cache or the service; upload and remove mark the
 * state busy, and snapshots arriving meanwhile wait in deferred_ until finishOperation. State
 * changes go through setState, which emits changed only when something differs. The coroutines
 * test a weak pointer to alive_ after waiting and before touching members, since the model may be
 * destroyed before they resume.
 */
#include "ui/kit/state/avatar_model.h"

#include <QDir>

#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/kit/state/account_session.h"

namespace orvane {

namespace {

Logger avatarLog() {
  return Logger(QStringLiteral("orvane.account.avatar"));
}

}  // namespace

QImage avatarImage(const AvatarState& state) {
  QImage image;
  if (state.bytes)
    image.loadFromData(*state.bytes);
  return image;
}

AvatarModel::AvatarModel(AccountSession& session, const QString& appDataDir, QObject* parent)
    : QObject(parent),
      session_(session),
      cache_(QDir(appDataDir).filePath(QStringLiteral("avatars"))) {
  connect(&session_, &AccountSession::stateChanged, this,
          [this](const SessionState& state) { follow(state); });
  follow(session_.state());
}

void AvatarModel::follow(const SessionState& session) {
  // An upload or removal publishes its new profile before it finishes here; it sets the state
  // itself, and the snapshot is followed afterwards (usually changing nothing).
  if (state_.busy) {
    // A later snapshot overwrites an earlier one, so only the newest is followed once the
    // operation ends.
    deferred_ = session;
    return;
  }
  std::optional<QString> userId;
  std::optional<QString> etag;
  if (session.user) {
    userId = session.user->userId;
    if (session.user->hasAvatar())
      etag = session.user->avatarEtag;
  }
  if (userId == state_.userId && etag == state_.etag)
    return;
  // Must come before load: publish compares its arguments with state_, and a cache hit publishes
  // before load returns.
  setState(AvatarState{userId, etag, std::nullopt, false});
  if (userId && etag)
    detach(load(*userId, *etag), avatarLog(), QStringLiteral("avatar load failed"));
}

void AvatarModel::beginOperation() {
  AvatarState busy = state_;
  busy.busy = true;
  setState(std::move(busy));
}

void AvatarModel::failOperation() {
  AvatarState idle = state_;
  idle.busy = false;
  finishOperation(std::move(idle));
}

void AvatarModel::finishOperation(AvatarState next) {
  // The state must leave busy before follow runs, or the snapshot would be deferred again. If it
  // carries the user and tag just set, follow returns at once and the uploaded bytes stay.
  setState(std::move(next));
  if (std::optional<SessionState> deferred = std::exchange(deferred_, std::nullopt))
    follow(*deferred);
}

void AvatarModel::setState(AvatarState next) {
  if (next == state_)
    return;
  state_ = std::move(next);
  emit changed();
}

QCoro::Task<void> AvatarModel::load(QString userId, QString etag) {
  const std::weak_ptr<const bool> alive = alive_;
  try {
    if (std::optional<QByteArray> cached = cache_.read(userId, etag)) {
      publish(userId, etag, std::move(*cached));
      co_return;
    }
    auto fetching = session_.fetchAvatar();
    std::optional<AvatarImage> fetched = co_await fetching;
    if (alive.expired() || !fetched)
      co_return;
    // The service may answer with another tag: asked for "a" and given "b", the bytes are cached
    // under "b" but published under "a", the tag that state_ was set to.
    const QString tag = fetched->etag.isEmpty() ? etag : fetched->etag;
    // A copy in the coroutine frame, so the write can finish after the model is gone.
    const AvatarCache cache = cache_;
    auto writing = cache.write(userId, tag, fetched->bytes);
    co_await writing;
    if (alive.expired())
      co_return;
    publish(userId, etag, std::move(fetched->bytes));
  } catch (const std::exception& error) {
    avatarLog().warning(QStringLiteral("avatar load failed"), QString::fromUtf8(error.what()));
  }
}

void AvatarModel::publish(const QString& userId, const QString& etag, QByteArray bytes) {
  // The user or the avatar may have changed while this load ran.
  if (state_.userId != userId || state_.etag != etag)
    return;
  // Copying state_ keeps busy as it is when a load ends during an upload or removal.
  AvatarState next = state_;
  next.bytes = std::move(bytes);
  setState(std::move(next));
}

QCoro::Task<void> AvatarModel::upload(QByteArray png) {
  const std::weak_ptr<const bool> alive = alive_;
  beginOperation();
  try {
    auto uploading = session_.uploadAvatar(png, QStringLiteral("image/png"));
    const UserProfile profile = co_await uploading;
    if (profile.hasAvatar()) {
      const AvatarCache cache = cache_;
      auto writing = cache.write(profile.userId, *profile.avatarEtag, png);
      co_await writing;
    }
    // The cache is written even when the model is gone; only the state update needs it.
    if (alive.expired())
      co_return;
    finishOperation(AvatarState{
        profile.userId, profile.hasAvatar() ? profile.avatarEtag : std::nullopt, png, false});
  } catch (...) {
    if (!alive.expired())
      failOperation();
    throw;
  }
}

QCoro::Task<void> AvatarModel::remove() {
  const std::weak_ptr<const bool> alive = alive_;
  // Read before the wait, because state_ cannot be touched afterwards if the model is gone.
  const std::optional<QString> userId = state_.userId;
  const AvatarCache cache = cache_;
  beginOperation();
  try {
    auto deleting = session_.deleteAvatar();
    const UserProfile profile = co_await deleting;
    if (userId)
      cache.remove(*userId);
    if (alive.expired())
      co_return;
    finishOperation(AvatarState{profile.userId, std::nullopt, std::nullopt, false});
  } catch (...) {
    if (!alive.expired())
      failOperation();
    throw;
  }
}

}  // namespace orvane
