#pragma once

#include <QImage>
#include <QObject>
#include <memory>

#include "core/src/auth/session_state.h"
#include "ui/kit/state/avatar_cache.h"
#include "ui/kit/state/avatar_state.h"

namespace orvane {

class AccountSession;

// The picture of the state's bytes; a null image without bytes or when they do not decode.
QImage avatarImage(const AvatarState& state);

// The signed-in user's avatar for the account page and the sidebar. It follows the session's
// snapshots: a new user or entity tag drops the bytes and loads the avatar, from the disk
// cache when its tag matches, else from the service (then caches it). A load that finishes
// after the user or the tag changed is dropped; a snapshot that changes other fields keeps
// the bytes without any disk or network access. Uploads and removals go through the facade.
class AvatarModel : public QObject {
  Q_OBJECT

 public:
  // `appDataDir` holds the "avatars" cache folder.
  AvatarModel(AccountSession& session, const QString& appDataDir, QObject* parent = nullptr);

  const AvatarState& state() const { return state_; }
  const AvatarCache& cache() const { return cache_; }

  // Sends a new avatar (PNG); fails with the facade's error, busy cleared.
  QCoro::Task<void> upload(QByteArray png);
  // Deletes the avatar on the service and in the cache; fails with the facade's error.
  QCoro::Task<void> remove();
  // Deletes a user's cached files (after the account was deleted).
  void removeCached(const QString& userId) const { cache_.remove(userId); }

 signals:
  void changed();

 private:
  void follow(const SessionState& session);
  void setState(AvatarState next);
  // An upload or removal starts: the state turns busy.
  void beginOperation();
  // The state an upload or removal ends with, then the snapshot that came meanwhile.
  void finishOperation(AvatarState next);
  // A failed upload or removal ends with the state it left, no longer busy.
  void failOperation();
  QCoro::Task<void> load(QString userId, QString etag);
  void publish(const QString& userId, const QString& etag, QByteArray bytes);

  AccountSession& session_;
  AvatarCache cache_;
  AvatarState state_;
  std::optional<SessionState> deferred_;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
