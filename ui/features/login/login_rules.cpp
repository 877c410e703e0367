/*
 * Stateless rules of the sign-in form: which hint an invite check leads to, which typed characters
 * count as a code, and how a text with inline links breaks into pieces. Results depend on the
 * arguments alone.
 */
#include "ui/features/login/login_rules.h"

#include <QRegularExpression>

namespace orvane {

namespace {

constexpr int kOtpLength = 6;

}  // namespace

InviteHint inviteHintFor(bool checking, const std::optional<InviteValidateResult>& result,
                         const QString& trimmedText) {
  if (trimmedText.isEmpty())
    return InviteHint::none;
  if (checking)
    return InviteHint::checking;
  if (!result)
    return InviteHint::none;
  if (!result->valid)
    return result->reason == QStringLiteral("disabled") ? InviteHint::disabled
                                                        : InviteHint::notFound;
  return InviteHint::accepted;
}

// Stops reading at the sixth digit: "12a3 4567" gives "123456".
QString filterOtp(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (digits.size() == kOtpLength)
      break;
    if (c.unicode() >= u'0' && c.unicode() <= u'9')
      digits.append(c);
  }
  return digits;
}

// Walks the matches with `at` marking the end of the last one: "See [terms](x) now" gives "See ",
// the link terms/x and " now". An empty text gives an empty list.
QList<TextLinkPiece> splitTextLinks(const QString& text) {
  // Label and address each need at least one character, so "[](x)" stays plain text.
  static const QRegularExpression kLink(QStringLiteral("\\[([^\\]]+)\\]\\(([^)]+)\\)"));
  QList<TextLinkPiece> pieces;
  qsizetype at = 0;
  for (auto it = kLink.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    if (match.capturedStart() > at)
      pieces.append({text.mid(at, match.capturedStart() - at), std::nullopt});
    pieces.append({match.captured(1), match.captured(2)});
    at = match.capturedEnd();
  }
  if (at < text.size())
    pieces.append({text.mid(at), std::nullopt});
  return pieces;
}

}  // namespace orvane
