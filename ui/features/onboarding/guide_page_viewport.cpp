#include "ui/features/onboarding/guide_page_viewport.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace orvane {

GuidePageViewport::GuidePageViewport(QWidget* step, bool centred, QWidget* parent)
    : QScrollArea(parent), content_(new QWidget), step_(step) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  content_->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(kSideInset, kVerticalInset, kSideInset, kVerticalInset);
  column->setSpacing(0);
  if (centred)
    column->addStretch(1);
  column->addWidget(step_);
  column->addStretch(1);
  setWidget(content_);
  // setWidget() turns the content's background filling on; the backdrop must show through.
  content_->setAutoFillBackground(false);
}

int GuidePageViewport::minimumStepHeight() const {
  return std::max(0, viewport()->height() - 2 * kVerticalInset);
}

void GuidePageViewport::resizeEvent(QResizeEvent* event) {
  // The content is at least as tall as the view, so a short step fills it.
  content_->setMinimumHeight(minimumStepHeight() + 2 * kVerticalInset);
  QScrollArea::resizeEvent(event);
}

}  // namespace orvane
