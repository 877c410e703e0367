#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/src/api/invite_validate_result.h"

namespace orvane {

// What the line under the invite field says.
enum class InviteHint { none, checking, accepted, disabled, notFound };

// `none` for an empty text; else `checking` while a check runs; else `none` without a result;
// else `disabled` for the reason "disabled", `notFound` for any other refusal, `accepted`.
InviteHint inviteHintFor(bool checking, const std::optional<InviteValidateResult>& result,
                         const QString& trimmedText);

// The ASCII digits of `text` in order, at most six; everything else is dropped.
QString filterOtp(const QString& text);

// A piece of a text with "[label](address)" links: plain text, or a link's label and address.
struct TextLinkPiece {
  QString text;
  std::optional<QString> address;

  bool operator==(const TextLinkPiece&) const = default;
};
QList<TextLinkPiece> splitTextLinks(const QString& text);

}  // namespace orvane
