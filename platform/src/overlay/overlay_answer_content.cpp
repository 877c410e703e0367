/*
 * Turns a loosely typed answer map into checked content, and estimates how tall the card must be
 * for it. parse() returns either a complete content or nothing: a bad required field rejects the
 * answer, while optional ones fall back to defaults. The status names accepted there are the ones
 * running(), isFailed() and canSave() later compare against, so a new status has to be considered
 * in each. The height estimate counts characters instead of measuring a font.
 */
#include "platform/src/overlay/overlay_answer_content.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <algorithm>

namespace orvane::platform {

namespace {

const QStringList kStatuses{"pending", "streaming", "completed", "failed", "cancelled"};

std::optional<QString> stringOf(const engine::EncodableMap& map, const QString& key) {
  const engine::EncodableValue* found = map.find(key);
  if (found == nullptr || !found->isString())
    return std::nullopt;
  return found->toString();
}

// Checks the form only: hexadecimal groups of 8, 4, 4, 4 and 12 in either case, with no look at
// version bits.
bool isUuid(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral(
      "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
  return pattern.match(text).hasMatch();
}

std::optional<OverlayAnswerContent::Source> sourceOf(const engine::EncodableMap& map) {
  const std::optional<QString> url = stringOf(map, QStringLiteral("url"));
  if (!url)
    return std::nullopt;
  const QUrl parsed(*url, QUrl::StrictMode);
  if (!parsed.isValid())
    return std::nullopt;
  const QString scheme = parsed.scheme().toLower();
  if (scheme != u"http" && scheme != u"https")
    return std::nullopt;
  const QString host = parsed.host();
  // The host becomes the domain shown, so it may not be empty, and an address carrying a user name
  // or password is refused.
  if (host.isEmpty() || !parsed.userInfo().isEmpty())
    return std::nullopt;
  const std::optional<QString> title = stringOf(map, QStringLiteral("title"));
  return OverlayAnswerContent::Source{title.value_or(host), *url, host};
}

// The list when every element is a map; otherwise no sources at all.
QList<engine::EncodableMap> sourceMaps(const engine::EncodableMap& answer) {
  const engine::EncodableValue* found = answer.find(QStringLiteral("sources"));
  if (found == nullptr || !found->isList())
    return {};
  QList<engine::EncodableMap> maps;
  for (const engine::EncodableValue& item : found->toList()) {
    // One element that is not a map empties the list but leaves the answer valid, unlike a map
    // with a bad address, which makes parse() reject the answer.
    if (!item.isMap())
      return {};
    maps << item.toMap();
  }
  return maps;
}

}  // namespace

bool OverlayAnswerContent::running() const {
  return status == u"pending" || status == u"streaming";
}

bool OverlayAnswerContent::isFailed() const {
  return status == u"failed" || status == u"cancelled";
}

bool OverlayAnswerContent::canSave() const {
  return status == u"completed" && !text.isEmpty();
}

std::optional<OverlayAnswerContent> OverlayAnswerContent::parse(
    const engine::EncodableMap& answer, const QString& title, const QString& message,
    const std::optional<QString>& sourcesLabel, const QMap<QString, QString>& labels) {
  const std::optional<QString> id = stringOf(answer, QStringLiteral("id"));
  const std::optional<QString> question = stringOf(answer, QStringLiteral("question"));
  const std::optional<QString> text = stringOf(answer, QStringLiteral("text"));
  const std::optional<QString> status = stringOf(answer, QStringLiteral("status"));
  if (!id || !isUuid(*id) || !question || !text || !status || !kStatuses.contains(*status))
    return std::nullopt;
  // The limit counts UTF-8 bytes, not QString's 16-bit units: "é" counts as 2. A text exactly at
  // the limit passes.
  if (text->toUtf8().size() > kMaximumTextBytes)
    return std::nullopt;

  QList<Source> sources;
  const QList<engine::EncodableMap> maps = sourceMaps(answer);
  // Sources beyond the maximum are dropped unchecked, so a bad address there does no harm.
  for (qsizetype i = 0; i < std::min(maps.size(), kMaximumSources); ++i) {
    std::optional<Source> source = sourceOf(maps[i]);
    if (!source)
      return std::nullopt;
    sources << *source;
  }

  const engine::EncodableValue* recoverable = answer.find(QStringLiteral("recoverable"));
  OverlayAnswerContent content;
  content.id = *id;
  content.question = *question;
  content.text = *text;
  content.mode = stringOf(answer, QStringLiteral("mode")).value_or(QStringLiteral("direct"));
  content.status = *status;
  content.recoverable = recoverable != nullptr && recoverable->isBool() && recoverable->toBool();
  // The fallback label is the number of sources kept, so it must be read before the list is moved
  // away on the next line.
  content.sourcesLabel = sourcesLabel.value_or(QString::number(sources.size()));
  content.sources = std::move(sources);
  content.title = title;
  content.message = message;
  content.labels = labels;
  return content;
}

namespace agent_answer_overlay_layout {

// Counts what a reader sees as characters: a letter with a combining accent is 1. An empty text
// gives 0.
qint64 characterCount(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qint64 count = 0;
  while (finder.toNextBoundary() != -1)
    ++count;
  return count;
}

qint64 estimatedLineCount(const QString& text) {
  constexpr qint64 kCharactersPerLine = 34;
  qint64 lines = 0;
  for (const QString& piece : text.split(u'\n')) {
    const qint64 characters = characterCount(piece);
    // Rounds up to lines of 34: 34 characters need 1 line, 35 need 2, and a blank line still
    // counts as 1. Pieces of 70, 0 and 10 characters give 3 + 1 + 1 = 5.
    lines += std::max<qint64>(1, (characters + kCharactersPerLine - 1) / kCharactersPerLine);
  }
  return std::max<qint64>(1, lines);
}

double height(const QString& text, qint64 sourceCount, bool sourcesExpanded, double minimumHeight) {
  // Five lines give 104 + 80 = 184. Two open sources add 96, making 280; from four sources on the
  // addition stays at 176. The ceiling is applied last, so it wins over a larger minimum height.
  double sum = 104 + 16 * static_cast<double>(estimatedLineCount(text));
  double ceiling = kMaximumAnswerHeight;
  if (sourcesExpanded) {
    sum += std::min(40 * static_cast<double>(sourceCount) + 16, 176.0);
    ceiling = kMaximumSourcesHeight;
  }
  return std::min(ceiling, std::max(minimumHeight, sum));
}

}  // namespace agent_answer_overlay_layout

}  // namespace orvane::platform
