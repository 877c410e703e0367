#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

#include "core/src/api/avatar_image.h"
#include "core/src/api/deletion_request.h"
#include "core/src/api/user_profile.h"

namespace orvane {

class ApiClient;

// The signed-in user's display name, avatar and account deletion, with the access token.
class AccountApi {
 public:
  explicit AccountApi(ApiClient& client) : client_(client) {}

  QCoro::Task<UserProfile> updateDisplayName(QString accessToken, QString displayName);
  // Nothing when the service has no avatar (404).
  QCoro::Task<std::optional<AvatarImage>> fetchAvatar(QString accessToken);
  QCoro::Task<UserProfile> uploadAvatar(QString accessToken, QByteArray png);
  QCoro::Task<UserProfile> deleteAvatar(QString accessToken);
  // A POST without any body.
  QCoro::Task<DeletionRequest> createDeletionRequest(QString accessToken);

 private:
  ApiClient& client_;
};

}  // namespace orvane
