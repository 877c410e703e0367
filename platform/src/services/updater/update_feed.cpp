/*
 * Turns the feed's XML into items and judges each against the facts of this machine. The parser
 * streams through the document once, filling one open item at a time through take, and appends it
 * when its end tag arrives, so items keep the document's order. candidateOf then reduces an item
 * and its isInstallable verdict to what the choice of a version needs.
 */
#include "platform/src/services/updater/update_feed.h"

#include <QSysInfo>
#include <QXmlStreamReader>
#include <stdexcept>

#include "core/src/util/version_order.h"

namespace orvane::platform {

namespace {

std::optional<QString> nonEmpty(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty())
    return std::nullopt;
  return trimmed;
}

// One field of an item, from an element's text or an enclosure's attribute.
void take(UpdateFeedItem& item, QStringView name, const QString& value, bool present) {
  // When a field occurs more than once, the later non-blank version, displayVersion or os wins,
  // while a blank channel or bound clears the earlier one. Architectures add up, and the first
  // link or url stays.
  const QString text = value.trimmed();
  if (name == u"version" && !text.isEmpty())
    item.version = text;
  else if (name == u"displayVersion" && !text.isEmpty())
    item.displayVersion = text;
  else if (name == u"channel")
    item.channel = nonEmpty(text);
  else if (name == u"os" && !text.isEmpty())
    item.os = text;
  else if (name == u"minimumSystemVersion")
    item.minimumSystemVersion = nonEmpty(text);
  else if (name == u"maximumSystemVersion")
    item.maximumSystemVersion = nonEmpty(text);
  else if (name == u"minimumUpdatableVersion")
    item.minimumUpdatableVersion = nonEmpty(text);
  else if (name == u"architecture" && !text.isEmpty()) {
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
      item.architectures.append(part.trimmed());
  } else if (name == u"informational")
    item.informational = present;
  else if (name == u"delta")
    item.delta = present;
  else if ((name == u"link" || name == u"url") && !text.isEmpty() && item.link.isEmpty())
    item.link = QUrl(text);
}

}  // namespace

UpdateHostFacts UpdateHostFacts::current(const QString& currentBuild) {
  UpdateHostFacts facts;
  // Qt's own spelling, such as "arm64", is what the feed must use: isInstallable compares the
  // names exactly, so "aarch64" would not match.
  facts.architecture = QSysInfo::currentCpuArchitecture();
  facts.systemVersion = QSysInfo::kernelVersion();
  facts.currentBuild = currentBuild;
  return facts;
}

QList<UpdateFeedItem> parseUpdateFeed(const QByteArray& document) {
  QXmlStreamReader reader(document);
  QList<UpdateFeedItem> items;
  std::optional<UpdateFeedItem> item;
  // Counts the elements open inside the item, so that only an end tag at depth 0 closes it. For
  // <version>120</version><delta/> it goes 1, 0 (readElementText takes the end tag), 1, 0 (the
  // loop sees the end tag).
  int depthInItem = 0;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const QStringView name = reader.name();
      if (!item) {
        if (name == u"item") {
          item = UpdateFeedItem();
          depthInItem = 0;
        }
        continue;
      }
      ++depthInItem;
      if (name == u"enclosure") {
        for (const QXmlStreamAttribute& attribute : reader.attributes())
          take(*item, attribute.name(), attribute.value().toString(), true);
      }
      // Markers count by their presence; the other fields are the element's text.
      if (name == u"informational" || name == u"delta") {
        // The content is not looked at: <delta>false</delta> marks a delta too.
        take(*item, name, QString(), true);
        continue;
      }
      // A copy, because the view from reader.name() does not outlast the reading on below.
      const QString elementName = name.toString();
      if (elementName == u"enclosure")
        continue;
      const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
      --depthInItem;
      take(*item, elementName, text, true);
    } else if (token == QXmlStreamReader::EndElement && item) {
      if (depthInItem == 0 && reader.name() == u"item") {
        if (!item->version.isEmpty()) {
          if (item->displayVersion.isEmpty())
            item->displayVersion = item->version;
          items.append(*item);
        }
        item.reset();
      } else {
        --depthInItem;
      }
    }
  }
  // An error also ends the loop, so a document cut off halfway throws away the items already read
  // instead of returning part of the feed.
  if (reader.hasError())
    throw std::runtime_error("the update feed is not well-formed: " +
                             reader.errorString().toStdString());
  return items;
}

bool isInstallable(const UpdateFeedItem& item, const UpdateHostFacts& host) {
  if (item.os != host.os || item.informational || item.delta)
    return false;
  // The bounds are inclusive: only a version strictly outside them rules the item out. An absent
  // bound sets no limit.
  if (item.minimumSystemVersion &&
      compareStandardVersions(host.systemVersion, *item.minimumSystemVersion) ==
          VersionOrder::ascending)
    return false;
  if (item.maximumSystemVersion &&
      compareStandardVersions(host.systemVersion, *item.maximumSystemVersion) ==
          VersionOrder::descending)
    return false;
  if (item.minimumUpdatableVersion &&
      compareStandardVersions(host.currentBuild, *item.minimumUpdatableVersion) ==
          VersionOrder::ascending)
    return false;
  return item.architectures.isEmpty() || item.architectures.contains(host.architecture);
}

// Items that are not installable become candidates too, so a list mapped one for one keeps its
// positions and an index from newestInstallableIndex fits both lists.
UpdateCandidate candidateOf(const UpdateFeedItem& item, const UpdateHostFacts& host) {
  return {item.version, item.displayVersion, isInstallable(item, host), item.channel};
}

}  // namespace orvane::platform
