/*
 * Shows the sign-in consent line as rich text whose links go to a callback instead of straight to
 * a browser. setContent looks up the localised sentence with both page addresses filled in and
 * keeps it in `source_`; render splits it into plain and link pieces and builds the HTML. A theme
 * change renders the same source again, since the colours are written into the HTML.
 */
#include "ui/features/login/agreement_line.h"

#include "ui/features/login/legal_links.h"
#include "ui/features/login/login_rules.h"
#include "ui/kit/theme/theme.h"

namespace orvane {

namespace {

constexpr qreal kLineOpacity = 0.8;

// Alpha is written as a fraction with three decimals: an opaque colour dimmed to 80 % ends in
// "0.800".
QString cssColor(QColor color) {
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg(color.red())
      .arg(color.green())
      .arg(color.blue())
      .arg(color.alphaF(), 0, 'f', 3);
}

}  // namespace

AgreementLine::AgreementLine(const Theme& theme, std::function<void(QString)> open, QWidget* parent)
    : QLabel(parent), theme_(theme) {
  setObjectName(QStringLiteral("agreement-line"));
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  setWordWrap(true);
  setTextFormat(Qt::RichText);
  setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  setOpenExternalLinks(false);
  connect(this, &QLabel::linkActivated, this, [this, open = std::move(open)](const QString& link) {
    // Only the addresses this line built are opened.
    if (addresses_.contains(link) && open)
      open(link);
  });
  connect(&theme_, &Theme::changed, this, &AgreementLine::render);
}

void AgreementLine::setContent(const AppL10n& l10n, const QString& locale,
                               const QString& feedDist) {
  LocalizedArgs args;
  args.insert(QStringLiteral("termsURL"), LegalLinks::termsFor(locale, feedDist));
  args.insert(QStringLiteral("privacyURL"), LegalLinks::privacyFor(locale, feedDist));
  source_ = l10n.lookup(QStringLiteral("uiBySigningInYouAgreeToTheTermsOfService"), args);
  render();
}

void AgreementLine::render() {
  const OrvaneColors& colors = theme_.colors();
  setFont(theme_.font(OrvaneTextRole::caption));
  QColor plain = colors.inkMuted;
  plain.setAlphaF(plain.alphaF() * kLineOpacity);
  QColor link = colors.inkTertiary;
  link.setAlphaF(link.alphaF() * kLineOpacity);
  QString html = QStringLiteral("<span style=\"color:%1\">").arg(cssColor(plain));
  // Without the clear, a theme change would append the same addresses again, and the click check
  // would still accept those of an earlier language.
  addresses_.clear();
  for (const TextLinkPiece& piece : splitTextLinks(source_)) {
    if (!piece.address) {
      // The label parses the whole string as HTML, so a bare "&" or "<" in the text must be
      // escaped.
      html += piece.text.toHtmlEscaped();
      continue;
    }
    addresses_ << *piece.address;
    html += QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline\">%3</a>")
                .arg(piece.address->toHtmlEscaped(), cssColor(link), piece.text.toHtmlEscaped());
  }
  html += QStringLiteral("</span>");
  setText(html);
}

}  // namespace orvane
