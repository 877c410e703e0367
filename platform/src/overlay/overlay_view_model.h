#pragma once

#include <QObject>
#include <QSizeF>
#include <functional>
#include <optional>
#include <vector>

#include "platform/src/overlay/overlay_capsule_tokens.h"
#include "platform/src/overlay/overlay_visual_state.h"

namespace orvane::platform {

// What the capsule views observe: the visual state, the tokens, the strings and the live input
// level with its recent history. Every change is announced by its signal after it is stored.
// The overlay owns one; it is fed on the main thread only.
class OverlayViewModel : public QObject {
  Q_OBJECT

 public:
  OverlayViewModel(OverlayCapsuleTokens tokens, OverlayStrings strings, OverlayVisualState state,
                   QObject* parent = nullptr);

  const OverlayVisualState& state() const { return state_; }
  const OverlayCapsuleTokens& tokens() const { return tokens_; }
  const OverlayStrings& strings() const { return strings_; }
  float inputLevel() const { return inputLevel_; }
  const std::optional<QString>& expandedSourceAnswerId() const { return expandedSourceAnswerId_; }
  // Recent input levels, oldest first; one per waveform bar.
  const std::vector<float>& levels() const { return levels_; }

  // Leaving the recording modes clears the level history.
  void apply(const OverlayVisualState& state);
  // Clamped to 0...1; while listening the history slides by one.
  void setInputLevel(float level);
  // A new bar count refits the history to zeros.
  void apply(const OverlayCapsuleTokens& tokens);
  void resetLevels();
  void setStrings(const OverlayStrings& strings);
  void setExpandedSourceAnswerId(const std::optional<QString>& answerId);
  // OverlayVisualState::text with the current strings.
  QString text(const QString& key) const { return OverlayVisualState::text(key, strings_); }

  // Installed by the overlay after construction.
  std::function<void(QSizeF)> onCanvasSizeChange;
  std::function<void()> onDismiss;
  std::function<void(const QString& answerId, const QString& action,
                     const std::optional<QString>& url)>
      onAnswerAction;
  std::function<void()> onFinishRecording;
  std::function<void()> onTogglePause;

 signals:
  void stateChanged();
  void tokensChanged();
  void stringsChanged();
  void inputLevelChanged();
  void expandedSourceAnswerIdChanged();
  void levelsChanged();

 private:
  void setLevels(std::vector<float> levels);

  OverlayVisualState state_;
  OverlayCapsuleTokens tokens_;
  OverlayStrings strings_;
  float inputLevel_ = 0;
  std::optional<QString> expandedSourceAnswerId_;
  std::vector<float> levels_;
};

}  // namespace orvane::platform
