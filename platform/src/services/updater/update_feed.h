#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

#include "core/src/orchestration/update_candidate.h"

namespace orvane::platform {

// One item of the update feed, as written in it.
struct UpdateFeedItem {
  QString version;
  QString displayVersion;
  std::optional<QString> channel;
  QString os;
  std::optional<QString> minimumSystemVersion;
  std::optional<QString> maximumSystemVersion;
  std::optional<QString> minimumUpdatableVersion;
  bool informational = false;
  bool delta = false;
  QStringList architectures;  // empty: any
  QUrl link;                  // the download page

  bool operator==(const UpdateFeedItem&) const = default;
};

// What this machine runs, for the installability questions.
struct UpdateHostFacts {
  QString os = QStringLiteral("linux");
  QString architecture;
  QString systemVersion;
  QString currentBuild;

  // This process's architecture ("x86_64", "arm64", ...) and kernel version.
  static UpdateHostFacts current(const QString& currentBuild);
};

// Reads the update feed: an RSS document whose items carry, as child elements or enclosure
// attributes (namespace prefixes are ignored), "version", "displayVersion" (else the version),
// "channel", "os", "minimumSystemVersion", "maximumSystemVersion", "minimumUpdatableVersion",
// "architecture" (one, or several separated by commas), the markers "informational" and
// "delta", and "link" or the enclosure's "url". Items without a version are skipped. Throws
// std::runtime_error for a document that is not well-formed.
QList<UpdateFeedItem> parseUpdateFeed(const QByteArray& document);

// Whether this machine could install the item: it is for this operating system and
// architecture, neither informational nor a delta, and the system and the running build lie
// within its bounds.
bool isInstallable(const UpdateFeedItem& item, const UpdateHostFacts& host);
UpdateCandidate candidateOf(const UpdateFeedItem& item, const UpdateHostFacts& host);

}  // namespace orvane::platform
