/*
 * Builds the language drop-down from a fixed list of languages and a face that shows the current
 * choice. A pick in the menu only calls the owner's callback; the check mark and the face change
 * when setSelected is called, which rebuilds the entries.
 */
#include "ui/features/language/language_picker.h"

#include <QPainter>

#include "ui/kit/widgets/text_block.h"

namespace orvane {

namespace {

constexpr qreal kChevronSize = 12;
constexpr qreal kPadding = 14;
constexpr qreal kRadius = 9;

}  // namespace

QList<LumethUILanguage> offeredLanguages() {
  return {LumethUILanguage::zhHans, LumethUILanguage::en};
}

QString languageLabel(LumethUILanguage language) {
  return language == LumethUILanguage::zhHans ? QStringLiteral("简体中文")
                                              : QStringLiteral("English");
}

LanguagePickerFace::LanguagePickerFace(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent) {
  setFixedSize(290, 40);
}

void LanguagePickerFace::setSelected(std::optional<LumethUILanguage> selected) {
  selected_ = selected;
  update();
}

QString LanguagePickerFace::text() const {
  return selected_ ? languageLabel(*selected_) : QString::fromUtf8(kNoChoice);
}

void LanguagePickerFace::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const OrvaneColors& c = colors();
  const QRectF box(rect());
  paintBox(painter, box, BoxStyle{c.panel, kRadius, true, c.hairline, 1, {}});
  // In the 290 wide box the chevron spans 264 to 276. The label runs from 14 to 256, which leaves
  // 8 pixels before the chevron.
  const QRectF chevron(box.right() - kPadding - kChevronSize, box.center().y() - kChevronSize / 2,
                       kChevronSize, kChevronSize);
  drawElidedLine(painter, QRectF(kPadding, 0, chevron.left() - 8 - kPadding, box.height()), text(),
                 theme().font(OrvaneTextRole::body), selected_ ? c.ink : c.inkMuted);
  theme().symbols().paint(painter, chevron, QStringLiteral("chevron.down"), kChevronSize,
                          c.inkMuted, SymbolWeight::semibold);
}

LanguagePicker::LanguagePicker(const Theme& theme, std::optional<LumethUILanguage> selected,
                               std::function<void(LumethUILanguage)> onSelected, QWidget* parent)
    : OrvaneMenuButton<LumethUILanguage>(
          theme, {}, new LanguagePickerFace(theme),
          [onSelected = std::move(onSelected)](const LumethUILanguage& language) {
            // The callback may be empty, and calling an empty std::function would throw.
            if (onSelected)
              onSelected(language);
          },
          parent),
      face_(static_cast<LanguagePickerFace*>(face())) {
  // The base class already holds the face at this point, and setSelected below needs face_ to be
  // set.
  setObjectName(QStringLiteral("language-picker"));
  setSelected(selected);
}

QList<OrvaneMenuOption<LumethUILanguage>> LanguagePicker::options() const {
  QList<OrvaneMenuOption<LumethUILanguage>> options;
  for (LumethUILanguage language : offeredLanguages())
    options.append({language, languageLabel(language), selected_ == language, true, false});
  return options;
}

void LanguagePicker::setSelected(std::optional<LumethUILanguage> selected) {
  // The order matters: options() reads selected_ for the check marks, and the semantics read the
  // face's text, so both must be up to date first.
  selected_ = selected;
  face_->setSelected(selected);
  QList<OrvaneMenuEntry<LumethUILanguage>> entries;
  for (const OrvaneMenuOption<LumethUILanguage>& option : options())
    entries.append(option);
  setEntries(entries);
  setSemantics(QString::fromUtf8(kSemanticLabel), face_->text());
}

}  // namespace orvane
