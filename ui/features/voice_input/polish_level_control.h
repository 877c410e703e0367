#pragma once

#include <QStringList>
#include <functional>
#include <optional>

#include "core/src/voice/voice_input_polish_level.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class AnimatedValue;
class AppL10n;

// The slider's levels in their order: off, medium, high.
inline constexpr std::array<VoiceInputPolishLevel, 3> kPolishLevelsInOrder{
    VoiceInputPolishLevel::off, VoiceInputPolishLevel::medium, VoiceInputPolishLevel::high};

// The level's position in the slider's order (1 for a level outside it).
int polishSelectedIndex(VoiceInputPolishLevel level);
// The message key of a level's name.
QString polishLevelNameKey(VoiceInputPolishLevel level);

// Where the parts of the slider lie on its 240-pixel track with a 20-pixel thumb, in pixels
// from the track's left end.
namespace polish_slider_geometry {

inline constexpr qreal kTrackWidth = 240;
inline constexpr qreal kThumbSize = 20;

// The distance between two stops: 220 / (n - 1), or 0 for a single stop.
qreal stride(int n);
// The thumb's left edge at stop i.
qreal detentX(int i, int n);
// The thumb's centre at stop i.
qreal fillWidth(int i, int n);
// The thumb's left edge under a pointer at x, clamped to the track.
qreal thumbXForPointer(qreal x);
// The stop whose n-th of the track holds x (clamped), or 0 without stops.
int indexForX(int n, qreal x);

}  // namespace polish_slider_geometry

// The thumb of the polish slider: a disc with a border, its shadow and, at the top level, a
// halo. It takes no pointer input; its resting stop is readable as a property.
class PolishSliderThumb : public ThemedWidget {
  Q_OBJECT
  Q_PROPERTY(int restingStop READ restingStop)

 public:
  // Room around the disc for the shadow and the halo.
  static constexpr int kMargin = 5;

  explicit PolishSliderThumb(const Theme& theme, QWidget* parent = nullptr);
  void setRestingStop(int stop);
  int restingStop() const { return stop_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int stop_ = 0;
};

// The three-stop slider of the polish level. It shows the level it is given and reports a new
// level as soon as the pointer crosses into another third of the track; the thumb follows the
// pointer while it is down and settles on the stop of the level given when released. To
// assistive technologies it is one slider labelled with its title, its value the level's name.
class PolishLevelControl : public ThemedWidget {
  Q_OBJECT
  Q_PROPERTY(int restingStop READ restingStop)
  Q_PROPERTY(qreal thumbLeft READ thumbLeft)

 public:
  // The painting reaches beyond the 240 x 32 area by this much on each side (thumb's halo).
  static constexpr int kOverhang = 6;
  static constexpr int kAreaHeight = 32;
  static constexpr int kNameGap = 6;
  static constexpr int kColorMotionMs = 250;

  using OnChanged = std::function<void(VoiceInputPolishLevel)>;

  PolishLevelControl(const Theme& theme, VoiceInputPolishLevel level, OnChanged onChanged,
                     const AppL10n& l10n, QWidget* parent = nullptr);

  void setLevel(VoiceInputPolishLevel level);
  // Takes the level names and the title of the current interface language.
  void setL10n(const AppL10n& l10n);

  VoiceInputPolishLevel level() const { return level_; }
  int restingStop() const { return polishSelectedIndex(level_); }
  // The thumb's left edge on the track as shown now (while dragging, under the pointer).
  qreal thumbLeft() const;
  std::optional<qreal> dragPosition() const { return drag_; }
  PolishSliderThumb* thumb() const { return thumb_; }
  QString title() const { return title_; }
  // The name of the level at stop i (clamped).
  QString levelName(int i) const;

  // Selects the level at stop i (clamped); reports it when it differs from the level shown,
  // or during a drag from the level last reported.
  void selectIndex(int i);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void dragTo(qreal trackX);
  void endDrag();
  void placeThumb();
  QColor fillEndColor(int stop) const;

  VoiceInputPolishLevel level_;
  OnChanged onChanged_;
  QStringList names_;
  QString title_;
  std::optional<qreal> drag_;
  // The level last reported during the current gesture.
  VoiceInputPolishLevel reported_;
  int colorFrom_;
  AnimatedValue* thumbX_;
  AnimatedValue* colorBlend_;
  PolishSliderThumb* thumb_;
};

}  // namespace orvane
