#include "ui/features/language/language_selection_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/app/widgets/brand_icon.h"
#include "ui/app/widgets/text_block_view.h"
#include "ui/features/language/language_picker.h"

namespace orvane {

namespace {

constexpr int kBrandMark = 28;
constexpr int kBrandGap = 10;
constexpr int kSectionGap = 32;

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
  brandRow->addWidget(new BrandIcon(theme, kBrandMark, QString::fromLatin1(BrandIcon::kBrandMark)));
  auto* name = new TextBlockView(theme, QStringLiteral("Orvane"), OrvaneTextRole::subhead, ink());
  brandRow->addWidget(name, 0, Qt::AlignVCenter);
  brandRow->addStretch();
  column->addLayout(brandRow);
  column->addSpacing(kSectionGap);

  auto* title = new TextBlockView(theme, QString::fromUtf8(kTitle), OrvaneTextRole::display, ink());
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
