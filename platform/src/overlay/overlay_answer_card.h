#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QScrollArea>
#include <QWidget>
#include <functional>

#include "platform/src/overlay/overlay_answer_content.h"
#include "platform/src/overlay/overlay_capsule_controls.h"
#include "platform/src/overlay/overlay_view_model.h"

class QVBoxLayout;

namespace orvane::platform {

// A scroll area whose background takes presses (and wheel turns) itself, so that pressing it
// never drags the panel.
class OverlayScrollArea final : public QScrollArea {
  Q_OBJECT

 public:
  explicit OverlayScrollArea(QWidget* parent);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// One cited source: the whole row is one button that reports the source's address.
class OverlaySourceRow final : public QAbstractButton {
  Q_OBJECT

 public:
  OverlaySourceRow(OverlayAnswerContent::Source source, const OverlayCapsuleTokens& tokens,
                   QWidget* parent);
  const OverlayAnswerContent::Source& source() const { return source_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  OverlayAnswerContent::Source source_;
  QFont titleFont_;
  QFont domainFont_;
  QColor accent_;
  QColor domainColor_;
};

// The agent's answer inside the capsule: a header with the title and the Save and Copy buttons,
// the question, the answer as it streams in (selectable, scrolling), the sources when opened,
// and a footer with the sources toggle and the Stop, Recover and Retry links. Every action is
// reported with the id of the answer shown; the card keeps no state of its own.
class OverlayAnswerCard final : public QWidget {
  Q_OBJECT

 public:
  OverlayAnswerCard(OverlayViewModel& model, std::function<double()> spinnerPhase, QWidget* parent);

  // Updates the widgets in place, so the scroll position and a selection survive streaming.
  void showAnswer(const OverlayAnswerContent& answer);

  OverlayIconButton* saveButton() const { return save_; }
  OverlayIconButton* copyButton() const { return copy_; }
  OverlayTextButton* sourcesToggle() const { return toggle_; }
  OverlayTextButton* stopLink() const { return stop_; }
  OverlayTextButton* recoverLink() const { return recover_; }
  OverlayTextButton* retryLink() const { return retry_; }
  QLabel* body() const { return body_; }
  QScrollArea* scrollArea() const { return scroll_; }
  QList<OverlaySourceRow*> sourceRows() const { return rows_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void report(const QString& action, const std::optional<QString>& url = std::nullopt);
  void rebuildSources(const OverlayAnswerContent& answer, bool expanded);

  OverlayViewModel& model_;
  std::function<double()> spinnerPhase_;
  QString answerId_;
  bool running_ = false;
  QWidget* spinnerSlot_ = nullptr;
  QLabel* title_ = nullptr;
  OverlayIconButton* save_ = nullptr;
  OverlayIconButton* copy_ = nullptr;
  QLabel* question_ = nullptr;
  OverlayScrollArea* scroll_ = nullptr;
  QLabel* body_ = nullptr;
  QWidget* divider_ = nullptr;
  QVBoxLayout* sourcesLayout_ = nullptr;
  QList<OverlaySourceRow*> rows_;
  QList<OverlayAnswerContent::Source> shownSources_;
  QWidget* footer_ = nullptr;
  OverlayTextButton* toggle_ = nullptr;
  OverlayTextButton* stop_ = nullptr;
  OverlayTextButton* recover_ = nullptr;
  OverlayTextButton* retry_ = nullptr;
};

}  // namespace orvane::platform
