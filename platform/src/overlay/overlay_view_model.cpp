/*
 * Stores what the capsule shows and then signals it, so a directly connected slot reads the new
 * value. The setters do not compare with the old value and signal even an equal one. Input levels
 * feed a history of fixed length that moves only while listening.
 */
#include "platform/src/overlay/overlay_view_model.h"

#include <algorithm>
#include <cmath>

namespace orvane::platform {

namespace {

std::size_t barCountOf(const OverlayCapsuleTokens& tokens) {
  // A negative count would become a huge size in the cast, so it is raised to 0 first.
  return static_cast<std::size_t>(std::max<qint64>(tokens.metrics.sizing.waveformBarCount, 0));
}

bool isRecording(OverlayMode mode) {
  return mode == OverlayMode::listening || mode == OverlayMode::paused;
}

}  // namespace

OverlayViewModel::OverlayViewModel(OverlayCapsuleTokens tokens, OverlayStrings strings,
                                   OverlayVisualState state, QObject* parent)
    : QObject(parent),
      state_(std::move(state)),
      tokens_(std::move(tokens)),
      strings_(std::move(strings)),
      levels_(barCountOf(tokens_), 0.0F) {}

void OverlayViewModel::apply(const OverlayVisualState& state) {
  const bool wasRecording = isRecording(state_.mode);
  state_ = state;
  emit stateChanged();
  // Switching between listening and paused keeps the history.
  if (wasRecording && !isRecording(state_.mode))
    resetLevels();
}

void OverlayViewModel::setInputLevel(float level) {
  // NaN is tested by name because it fails the comparison with 0 and would pass through std::min
  // unchanged.
  const float clamped = std::isnan(level) || level <= 0 ? 0.0F : std::min(level, 1.0F);
  inputLevel_ = clamped;
  emit inputLevelChanged();
  if (state_.mode != OverlayMode::listening || levels_.empty())
    return;
  // The oldest level goes to the back and is overwritten: 0.1, 0.2, 0.3 with a new 0.4 becomes
  // 0.2, 0.3, 0.4. The step to begin() + 1 needs the non-empty check above.
  std::rotate(levels_.begin(), levels_.begin() + 1, levels_.end());
  levels_.back() = clamped;
  emit levelsChanged();
}

void OverlayViewModel::apply(const OverlayCapsuleTokens& tokens) {
  tokens_ = tokens;
  emit tokensChanged();
  const std::size_t count = barCountOf(tokens_);
  // With the same bar count the history survives new tokens.
  if (levels_.size() != count)
    setLevels(std::vector<float>(count, 0.0F));
}

void OverlayViewModel::resetLevels() {
  setLevels(std::vector<float>(levels_.size(), 0.0F));
}

void OverlayViewModel::setStrings(const OverlayStrings& strings) {
  strings_ = strings;
  emit stringsChanged();
}

void OverlayViewModel::setExpandedSourceAnswerId(const std::optional<QString>& answerId) {
  expandedSourceAnswerId_ = answerId;
  emit expandedSourceAnswerIdChanged();
}

void OverlayViewModel::setLevels(std::vector<float> levels) {
  levels_ = std::move(levels);
  emit levelsChanged();
}

}  // namespace orvane::platform
