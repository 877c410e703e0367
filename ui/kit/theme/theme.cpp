/*
 * Combines a colour scheme, a text scale and an asset folder into what views and native widgets
 * draw with. Palette, style sheet and fonts are built from the current scheme and scale on each
 * call, not stored. Once applyTo() has recorded the application, a change of scheme or scale first
 * pushes the palette and style sheet to it and then emits changed(). Before that, the setters only
 * store the value and emit.
 */
#include "ui/kit/theme/theme.h"

#include <QApplication>
#include <QDir>
#include <QProxyStyle>

#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/interface_font.h"

namespace orvane {
namespace {

// Tool tips appear after this much hover.
constexpr int kToolTipDelayMs = 400;

// The application style with the interface's tool-tip delay.
class ToolTipDelayStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ToolTip_WakeUpDelay)
      return kToolTipDelayMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// Alpha goes out as an integer from 0 to 255 like the other channels, so half transparency reads
// 128, not 0.5.
QString css(const QColor& color) {
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(color.red())
      .arg(color.green())
      .arg(color.blue())
      .arg(color.alpha());
}

}  // namespace

// The application font is read here once, so a QGuiApplication must exist by now. The result stays
// in latinFamily_, so the font that applyToApplication() sets later does not feed back into it.
Theme::Theme(LumethColorScheme scheme, const QString& assetFolder, TextScale textScale,
             QObject* parent)
    : QObject(parent),
      scheme_(scheme),
      textScale_(textScale),
      assetFolder_(assetFolder),
      symbols_(QDir(assetFolder).filePath(QStringLiteral("symbols"))),
      latinFamily_(latinInterfaceFamily(QGuiApplication::font().family())) {
  ensureApplicationFonts(assetFolder);
}

Theme::~Theme() = default;

void Theme::setColorScheme(LumethColorScheme scheme) {
  if (scheme == scheme_)
    return;
  scheme_ = scheme;
  // Runs before the signal, so slots of changed() find the application already in the new palette
  // and style sheet.
  applyToApplication();
  emit changed();
}

void Theme::setTextScale(TextScale scale) {
  if (scale == textScale_)
    return;
  textScale_ = scale;
  applyToApplication();
  emit changed();
}

QFont Theme::font(OrvaneTextRole role) const {
  return font(textSpec(role));
}

QFont Theme::font(const TextSpec& spec) const {
  QFont font;
  QStringList families;
  const QString name = DsFonts::familyName(spec.family);
  if (name.isEmpty()) {
    // The desktop's interface font, then the face that covers Chinese.
    families = interfaceFamilies(latinFamily_);
  } else {
    // The insert below puts the Latin face right before the Chinese one, so the fallback list must
    // contain kChineseFallbackFamily: indexOf() gives -1 for a missing name, which is no valid
    // position.
    families = QStringList{name} + DsFonts::fallback(spec.family);
    // A character the named face lacks comes from the Latin face before the Chinese one.
    families.insert(families.indexOf(QString::fromLatin1(kChineseFallbackFamily)), latinFamily_);
  }
  font.setFamilies(families);
  font.setPointSizeF(textScale_.pointSizeFor(spec.size));
  font.setWeight(QFont::Weight(spec.weight));
  // AbsoluteSpacing takes pixels, not points, so tracking is multiplied by the factor alone while
  // the size above goes through pointSizeFor().
  font.setLetterSpacing(QFont::AbsoluteSpacing, textScale_.pixels(spec.tracking));
  font.setKerning(true);
  font.setHintingPreference(QFont::PreferNoHinting);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  if (spec.tabularFigures)
    font.setFeature(QFont::Tag("tnum"), 1);
#endif
  return font;
}

qreal Theme::lineHeight(const TextSpec& spec) const {
  return textScale_.pixels(spec.size) * spec.lineHeight;
}

QString Theme::assetPath(const QString& relative) const {
  return QDir(assetFolder_).filePath(relative);
}

void Theme::paintBox(QPainter& painter, const QRectF& rect, const BoxStyle& style) const {
  // The orvane:: prefix reaches the free function, since the plain name would find this member.
  // The cache is mutable, so it can be passed for writing from a const method.
  orvane::paintBox(painter, rect, style, &shadows_);
}

QPalette Theme::palette() const {
  const OrvaneColors& c = colors();
  QPalette palette;
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Window, c.canvas);
    palette.setColor(group, QPalette::WindowText, c.ink);
    palette.setColor(group, QPalette::Base, c.sunken);
    palette.setColor(group, QPalette::AlternateBase, c.panel);
    palette.setColor(group, QPalette::Text, c.ink);
    palette.setColor(group, QPalette::Button, c.panel);
    palette.setColor(group, QPalette::ButtonText, c.ink);
    palette.setColor(group, QPalette::BrightText, c.ink);
    palette.setColor(group, QPalette::Highlight, c.accentWash);
    palette.setColor(group, QPalette::HighlightedText, c.ink);
    palette.setColor(group, QPalette::ToolTipBase, c.panel);
    palette.setColor(group, QPalette::ToolTipText, c.ink);
    palette.setColor(group, QPalette::PlaceholderText, c.inkFaint);
    palette.setColor(group, QPalette::Link, c.accentStrong);
    palette.setColor(group, QPalette::LinkVisited, c.accentStrong);
    palette.setColor(group, QPalette::Light, c.panel);
    palette.setColor(group, QPalette::Midlight, c.hairline);
    palette.setColor(group, QPalette::Mid, c.line);
    palette.setColor(group, QPalette::Dark, c.lineStrong);
    palette.setColor(group, QPalette::Shadow, c.shadowTint);
  }
  // Disabled widgets keep their surface colours; the text on them fades to inkFaint.
  palette.setColor(QPalette::Disabled, QPalette::Window, c.canvas);
  palette.setColor(QPalette::Disabled, QPalette::Base, c.sunken);
  palette.setColor(QPalette::Disabled, QPalette::Button, c.panel);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, c.inkFaint);
  palette.setColor(QPalette::Disabled, QPalette::Text, c.inkFaint);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, c.inkFaint);
  palette.setColor(QPalette::Disabled, QPalette::Highlight, c.accentWash);
  palette.setColor(QPalette::Disabled, QPalette::HighlightedText, c.inkFaint);
  palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, c.inkFaint);
  return palette;
}

QString Theme::styleSheet() const {
  const OrvaneColors& c = colors();
  // Its point size already includes the text scale, so the sheet has to be rebuilt when the scale
  // changes.
  const QFont toast = font(OrvaneTextRole::toast);
  // The first arg() call fills %1 to %9 in one pass. That leaves %10 as the lowest marker, which
  // the second call fills with the weight. A new value has to keep the numbering and the order of
  // the arguments in step.
  return QStringLiteral(
             "QLineEdit, QTextEdit, QPlainTextEdit {"
             " background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
             " selection-background-color: %4; selection-color: %2; }"
             "QLineEdit { padding: 6px 10px; }"
             "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border-color: %5; }"
             "QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled { color: %6; }"
             "QScrollBar:vertical { background: transparent; width: 9px; margin: 0; }"
             "QScrollBar:horizontal { background: transparent; height: 9px; margin: 0; }"
             "QScrollBar::handle { background: %3; border-radius: 4px; }"
             "QScrollBar::handle:vertical { min-height: 28px; }"
             "QScrollBar::handle:horizontal { min-width: 28px; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
             "QToolTip { background: %7; color: %2; border: 1px solid %3; border-radius: 12px;"
             " padding: 6px 10px; font-family: \"%8\"; font-size: %9pt; font-weight: %10; }")
      .arg(css(c.sunken), css(c.ink), css(c.lineStrong), css(c.accentWash), css(c.accentRing),
           css(c.inkFaint), css(c.panel), toast.family(), QString::number(toast.pointSizeF()))
      .arg(toast.weight());
}

void Theme::applyTo(QApplication& application) {
  // The style goes in on the first call only; the application takes ownership of it.
  if (!application_)
    application.setStyle(new ToolTipDelayStyle);
  // Kept without ownership and used by later setter calls, so the application must outlive those.
  // It has to be set before applyToApplication(), which does nothing without it.
  application_ = &application;
  applyToApplication();
}

void Theme::applyToApplication() {
  if (!application_)
    return;
  // Text fields, menus and the system's own dialogs draw Latin text in the Latin face too.
  if (QApplication::font().families() != interfaceFamilies(latinFamily_))
    QApplication::setFont(applicationFont(QApplication::font(), latinFamily_));
  application_->setPalette(palette());
  application_->setStyleSheet(styleSheet());
}

}  // namespace orvane
