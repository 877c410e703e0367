#pragma once

#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane {

// One web source of an agent answer. `url` is always an absolute http or https address with a
// host and no user information; `domain` is its host, recomputed whenever a source is read.
struct AnswerSource {
  QString title;
  QString url;
  QString domain;

  // Reads {"title", "url", "domain"}: "url" must be a string (else JsonFieldException) naming
  // an openable address of at most 4,096 code units (else AgentFormatException "Invalid answer
  // source"); "title" may be missing or null, is trimmed, may not exceed 1,000 code units
  // ("Invalid source title") and becomes the host when empty. A given "domain" is ignored.
  static AnswerSource fromJson(const nlohmann::json& object);
  // {"title", "url", "domain"}, in this order.
  nlohmann::ordered_json toJson() const;

  bool operator==(const AnswerSource&) const = default;
};

// The address when `text` is an absolute "http" or "https" URL with a non-empty host and no user
// information; none otherwise. Only such addresses are ever opened in the browser.
std::optional<QUrl> openableAnswerUrl(const QString& text);

}  // namespace orvane
