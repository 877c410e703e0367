#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvane {

// The avatar the screens show: whose it is, its entity tag (none without an avatar), the PNG
// once loaded, and whether an upload or removal runs.
struct AvatarState {
  std::optional<QString> userId;
  std::optional<QString> etag;
  std::optional<QByteArray> bytes;
  bool busy = false;

  bool operator==(const AvatarState&) const = default;
};

}  // namespace orvane
