#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QTextLayout>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "platform/src/overlay/overlay_capsule_controls.h"
#include "platform/src/overlay/overlay_capsule_layout.h"
#include "platform/src/overlay/overlay_view_model.h"

namespace orvane::platform {

class OverlayAnswerCard;

// The capsule: a rounded panel with a status glyph, the content of its mode and at most one
// trailing control, painted from its view model alone. The controls are child widgets, so a
// press on them never reaches the panel; a press anywhere else on the capsule drags it.
class OverlayCapsuleView final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Off for tests: transitions, level changes and spinners stand still at their end.
    bool animated = true;
  };

  OverlayCapsuleView(OverlayViewModel& model, Options options, QWidget* parent = nullptr);
  ~OverlayCapsuleView() override;

  // The capsule without its transparent margin.
  QSizeF canvasSize() const;
  // The capsule with its margin: the size of the panel it fills.
  QSizeF panelSize() const;
  // Where the capsule is drawn inside this widget.
  QRectF capsuleRect() const;

  // The capsule's outline: its size (about the centre of capsuleRect()) and corner radius.
  struct Outline {
    QSizeF size;
    double radius = 0;
    bool operator==(const Outline&) const = default;
  };
  // The outline of the current state.
  Outline restingOutline() const;
  // The outline as drawn now: during a transition it moves from the outline drawn before the
  // change to the resting one.
  Outline shownOutline() const;
  // A transition of the content, the outline and the controls is under way.
  bool isTransitioning() const;

  // The controls, for tests and for the shape of the panel.
  OverlayIconButton* trailingControl() const { return trailing_; }
  OverlayIconButton* pauseControl() const { return pause_; }
  QLabel* draftBody() const { return draftBody_; }
  OverlayAnswerCard* answerCard() const { return card_; }

  // The text block's title and subtitle as drawn, line by line; empty where the state has none.
  const OverlayCapsuleLayout::TextLines& textLines() const { return measured().lines; }

  // Whether the spinner's frames are ticking now.
  bool isSpinnerTicking() const { return spinnerTick_.isActive(); }

  // The spinner's turn per frame and the frame interval.
  static constexpr int kSpinnerFrameMs = 50;
  static constexpr double kSpinnerTurnMs = 1000;

 signals:
  // The outline as drawn changed with no new layout (a frame of its animation): a window cut to
  // the capsule must be cut again.
  void outlineChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Row;

  // The spinner ticks only while its state wants it and the capsule is shown: the panel hides
  // with the state of its last dictation still set, and a hidden spinner would wake the program
  // every frame for as long as it runs.
  void followSpinner();

  void rebuild();
  void followLevels();
  void layoutChildren();
  bool expanded() const;
  Row row() const;
  double transitionProgress() const;
  std::vector<float> shownLevels() const;
  double spinnerPhase() const;

  void paintStatusGlyph(QPainter& painter, const Row& row) const;
  void paintContent(QPainter& painter, const Row& row) const;
  void paintVoiceRow(QPainter& painter, const QRectF& area) const;
  void paintMeetingRow(QPainter& painter, const QRectF& area, bool paused) const;
  void paintLiveTranscript(QPainter& painter, const QRectF& area) const;
  void paintTextBlock(QPainter& painter, const QRectF& area) const;
  void paintStack(QPainter& painter, const QRectF& area) const;
  void paintTextLines(QPainter& painter, double left, double top) const;
  void paintMeetingDraft(QPainter& painter, const QRectF& area) const;
  void paintWaveform(QPainter& painter, const QRectF& slot, double opacity) const;
  void paintCompactWaveform(QPainter& painter, const QRectF& slot) const;
  double textBlockWidth(double available) const;

  // The canvas and the text block's lines of the current state, measured once per state.
  struct Measured {
    OverlayVisualState state;
    OverlayCapsuleMetrics metrics;
    bool sourcesExpanded = false;
    QSizeF canvas;
    OverlayCapsuleLayout::TextLines lines;
  };
  const Measured& measured() const;

  OverlayViewModel& model_;
  Options options_;
  OverlayCapsuleLayout layout_;
  OverlayIconButton* trailing_ = nullptr;
  OverlayIconButton* pause_ = nullptr;
  QLabel* draftBody_ = nullptr;
  OverlayAnswerCard* card_ = nullptr;

  mutable std::optional<Measured> measured_;
  std::optional<QSizeF> reportedCanvas_;
  // The meeting draft body as tall as its two lines are drawn.
  double draftBodyHeight_ = 0;
  QString contentIdentity_;
  QString transitionIdentity_;
  bool wasExpanded_ = false;
  bool hadTrailingControl_ = false;
  Outline outlineFrom_;
  Outline resting_;
  QVariantAnimation transition_;
  QVariantAnimation controlEntry_;
  // The levels the bars show while they follow a change, and where they started from.
  QVariantAnimation levelFollow_;
  std::vector<float> levelsFrom_;
  std::vector<float> levelsTo_;
  bool spinning_ = false;
  QTimer spinnerTick_;
  QElapsedTimer spinnerClock_;
  // The live transcript's text laid out for one width.
  mutable QTextLayout transcript_;
  mutable QString transcriptText_;
  mutable double transcriptWidth_ = -1;
  mutable double transcriptHeight_ = 0;
};

}  // namespace orvane::platform
