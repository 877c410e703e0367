#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace orvane::platform {

// One requested binding of the application-owned table, as the channel carries it; the
// hot-key service judges it.
struct OrvaneBindingRequest {
  QString intent;
  QString key;
  // None when the request's "modifiers" was not a list of strings.
  std::optional<QStringList> modifiers;

  bool operator==(const OrvaneBindingRequest&) const = default;
};

}  // namespace orvane::platform
