#pragma once

#include <QByteArray>
#include <QString>

namespace orvane {

// The user's avatar as the service sent it (any image type) and its entity tag ("" for none).
struct AvatarImage {
  QByteArray bytes;
  QString etag;

  bool operator==(const AvatarImage&) const = default;
};

}  // namespace orvane
