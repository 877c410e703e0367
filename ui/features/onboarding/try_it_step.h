#pragma once

#include <QPointer>
#include <optional>

#include "core/src/shortcuts/native_preset_option.h"
#include "ui/features/onboarding/guide_parts.h"

namespace orvane {

class AppContext;
class MotionPolicy;
class AnimatedValue;
class GuideButton;
class GuideKeyCaps;
class KeyboardCue;
class MeetingProgressSpinner;
class SelectableText;
class StatusDot;
class SymbolIcon;

// The texts of the try-it step, from the voice-input key caps, recording and raw mode.
QString tryItCaption(const AppL10n& l10n, const QStringList& caps, bool raw);
QString tryItStatus(const AppL10n& l10n, const QStringList& caps, bool recording);

enum class ResultPreviewKind { result, processing, placeholder };

// The input level as a bar in the recording colour over a faint track.
class MiniLevelMeter : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 120;
  static constexpr int kHeight = 16;
  static constexpr int kAnimationMs = 180;

  explicit MiniLevelMeter(const Theme& theme, QWidget* parent = nullptr);
  // Clamped to 0 ... 1.
  void setLevel(double level);
  qreal barWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AnimatedValue* level_;
};

// The latest result, the progress while it is made, or where it will appear.
class ResultPreview : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 520;
  static constexpr int kMinHeight = 90;

  ResultPreview(const Theme& theme, const MotionPolicy& motion, QWidget* parent = nullptr);

  void apply(const OrvaneCoordinatorState& state, bool raw, const AppL10n& l10n);
  ResultPreviewKind kind() const { return kind_; }
  GuideLabel* heading() const { return heading_; }
  SymbolIcon* headingSymbol() const { return headingSymbol_; }
  SelectableText* text() const { return text_; }
  GuideLabel* progressLabel() const { return progressLabel_; }
  GuideLabel* placeholder() const { return placeholder_; }

 private:
  ResultPreviewKind kind_ = ResultPreviewKind::placeholder;
  QWidget* resultCard_;
  SymbolIcon* headingSymbol_;
  GuideLabel* heading_;
  SelectableText* text_;
  QWidget* progress_;
  GuideLabel* progressLabel_;
  QWidget* placeholderCard_;
  GuideLabel* placeholder_;
};

// The voice-input shortcut editor of the step: the binding and its messages, with Use default,
// Custom shortcut and, while a capture runs, Cancel.
class ShortcutChoiceBlock : public GuideCardBox {
  Q_OBJECT

 public:
  ShortcutChoiceBlock(const Theme& theme, AppContext& context, QWidget* parent = nullptr);

  void apply(const GuideInputs& inputs);
  const std::optional<NativePresetOption>& nativeDefault() const { return nativeDefault_; }
  void setNativeDefault(NativePresetOption option);

  GuideButton* useDefaultButton() const { return useDefault_; }
  GuideButton* customButton() const { return custom_; }
  GuideButton* cancelButton() const { return cancel_; }
  GuideLabel* prompt() const { return prompt_; }
  GuideKeyCaps* keyCaps() const { return caps_; }
  GuideLabel* failure() const { return failure_; }
  GuideLabel* nativeError() const { return nativeError_; }
  GuideLabel* provisionalHint() const { return provisional_; }

 private:
  void useDefault();

  AppContext& context_;
  std::optional<GuideInputs> inputs_;
  std::optional<NativePresetOption> nativeDefault_;
  GuideLabel* heading_;
  GuideButton* cancel_;
  GuideButton* useDefault_;
  GuideButton* custom_;
  GuideLabel* prompt_;
  QWidget* bound_;
  GuideKeyCaps* caps_;
  GuideLabel* behaviour_;
  GuideLabel* failure_;
  GuideLabel* nativeError_;
  GuideLabel* provisional_;
};

// The third step: a first dictation with the global shortcut, its live status and result, and
// the voice-input shortcut folded away behind Custom shortcut (always open without one).
class TryItStep : public GuideStepView {
  Q_OBJECT

 public:
  static constexpr qreal kTitleSize = 24;
  static constexpr int kCaptionMaxWidth = 520;

  TryItStep(const Theme& theme, AppContext& context, QWidget* parent = nullptr);

  void refresh(const GuideInputs& inputs) override;
  void setLive(bool live) override;

  GuideLabel* caption() const { return caption_; }
  GuideLabel* status() const { return status_; }
  StatusDot* statusDot() const { return dot_; }
  KeyboardCue* cue() const { return cue_; }
  MiniLevelMeter* meter() const { return meter_; }
  ResultPreview* preview() const { return preview_; }
  GuideButton* disclosureButton() const { return toggle_; }
  ShortcutChoiceBlock* choiceBlock() const { return block_; }
  bool isExpanded() const { return expanded_; }

 private:
  void toggle();

  AppContext& context_;
  std::optional<GuideInputs> inputs_;
  bool expanded_ = false;
  GuideLabel* title_;
  GuideLabel* caption_;
  KeyboardCue* cue_;
  StatusDot* dot_;
  GuideLabel* status_;
  MiniLevelMeter* meter_;
  ResultPreview* preview_;
  GuideButton* toggle_;
  ShortcutChoiceBlock* block_;
};

}  // namespace orvane
