#include "ui/features/language/language_selection_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include "ui/features/language/language_picker.h"
#include "ui/kit/widgets/brand_icon.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

namespace {

constexpr int kBrandMark = 28;
constexpr int kBrandGap = 10;
constexpr int kSectionGap = 32;
constexpr qreal kTitleLineFactor = 1.3;

ColorRole ink() {
  return [](const OrvaneColors& c) { return c.ink; };
}

}  // namespace

LanguageSelectionPage::LanguageSelectionPage(const Theme& theme,
                                             std::function<void(LumethUILanguage)> onChosen,
                                             QWidget* parent)
    : ThemedWidget(theme, parent), onChosen_(std::move(onChosen)) {
  setObjectName(QStringLiteral("language-page"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);
  column->addStretch();

  auto* brandRow = new QHBoxLayout();
  brandRow->setSpacing(kBrandGap);
  brandRow->addStretch();
  // The mark is drawn dark on light; in the dark scheme it would vanish, so it is inverted
  // there.
  auto* mark = new BrandIcon(theme, kBrandMark, QString::fromLatin1(BrandIcon::kBrandMark));
  mark->setInvert(theme.isDark());
  connect(&theme, &Theme::changed, mark, [mark, &theme] { mark->setInvert(theme.isDark()); });
  brandRow->addWidget(mark);
  auto* name = new TextBlockView(theme, QStringLiteral("Orvane"), OrvaneTextRole::subhead, ink());
  brandRow->addWidget(name, 0, Qt::AlignVCenter);
  brandRow->addStretch();
  column->addLayout(brandRow);
  column->addSpacing(kSectionGap);

  // The display role's line height is the font size, which would cut the descenders of
  // "Language" (the display face draws them below its declared descent): the line is the laid
  // out text's height with room to spare.
  const auto titleLine = [](const Theme& theme) {
    QTextLayout layout(QString::fromUtf8(kTitle), theme.font(OrvaneTextRole::display));
    layout.beginLayout();
    const qreal laidOut = layout.createLine().height();
    layout.endLayout();
    return std::ceil(std::max(theme.lineHeight(OrvaneTextRole::display), laidOut) *
                     kTitleLineFactor);
  };
  auto* title = new TextBlockView(theme, [titleLine](const Theme& theme) {
    return TextBlock(QString::fromUtf8(kTitle), theme.font(OrvaneTextRole::display),
                     theme.colors().ink, titleLine(theme));
  });
  title->setMinimumHeight(int(titleLine(theme)));
  title->setObjectName(QStringLiteral("language-title"));
  title->setAccessibleName(QString::fromUtf8(kTitle));
  title->setAlignment(Qt::AlignHCenter);
  column->addWidget(title);
  column->addSpacing(kSectionGap);

  picker_ = new LanguagePicker(theme, std::nullopt,
                               [this](LumethUILanguage language) { choose(language); });
  column->addWidget(picker_, 0, Qt::AlignHCenter);
  column->addStretch();
}

void LanguageSelectionPage::choose(LumethUILanguage language) {
  chosen_ = language;
  picker_->setSelected(language);
  if (onChosen_)
    onChosen_(language);
}

void LanguageSelectionPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colors().canvas);
}

}  // namespace orvane
