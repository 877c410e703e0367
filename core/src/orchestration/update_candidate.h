/*
 * Plain value describing an offered update, compared field by field and printable for logs.
 */
#pragma once

#include <QString>
#include <optional>

namespace orvane {

// One update the native updater offers.
struct UpdateCandidate {
  QString buildVersion;
  QString displayVersion;
  bool installable = false;
  // None when the update names no channel; the text form then shows "null", as in
  // "UpdateCandidate(120/1.2.0, channel: null, installable: true)".
  std::optional<QString> channel;

  bool operator==(const UpdateCandidate&) const = default;

  // "UpdateCandidate(<build>/<display>, channel: <channel>, installable: <flag>)".
  QString toString() const {
    return QStringLiteral("UpdateCandidate(") + buildVersion + u'/' + displayVersion +
           QStringLiteral(", channel: ") + channel.value_or(QStringLiteral("null")) +
           QStringLiteral(", installable: ") +
           (installable ? QStringLiteral("true") : QStringLiteral("false")) + u')';
  }
};

}  // namespace orvane
