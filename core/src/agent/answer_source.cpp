/*
 * Checks, reads and writes the web sources an answer cites. Reading a source applies the same url
 * test that decides whether an address may be opened.
 */
#include "core/src/agent/answer_source.h"

#include "core/src/agent/agent_format_exception.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

namespace {
constexpr qsizetype kMaxUrlLength = 4096;
constexpr qsizetype kMaxTitleLength = 1000;
}  // namespace

std::optional<QUrl> openableAnswerUrl(const QString& text) {
  // Strict mode refuses malformed text, where the default mode would try to repair it.
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.isRelative())
    return std::nullopt;
  const QString scheme = url.scheme();  // QUrl lower-cases the scheme
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
    return std::nullopt;
  // User information is refused because text before an "@" can look like the host while the
  // browser goes to the name after it.
  if (url.host().isEmpty() || !url.userInfo().isEmpty())
    return std::nullopt;
  return url;
}

AnswerSource AnswerSource::fromJson(const nlohmann::json& object) {
  const JsonMapReader reader(object);
  const QString url = reader.requireString("url");
  const std::optional<QUrl> parsed = openableAnswerUrl(url);
  if (!parsed || url.size() > kMaxUrlLength)
    throw AgentFormatException(QStringLiteral("Invalid answer source"));
  const QString host = parsed->host();
  // Trimming comes first, so outer spaces do not count toward the limit and a blank title becomes
  // the host.
  QString title = reader.optionalString("title").value_or(QString()).trimmed();
  if (title.size() > kMaxTitleLength)
    throw AgentFormatException(QStringLiteral("Invalid source title"));
  if (title.isEmpty())
    title = host;
  // The url is stored as received, not in its parsed form; duplicate checks compare this text.
  return AnswerSource{title, url, host};
}

nlohmann::ordered_json AnswerSource::toJson() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["title"] = title;
  out["url"] = url;
  out["domain"] = domain;
  return out;
}

}  // namespace orvane
