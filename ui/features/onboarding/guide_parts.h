#pragma once

#include <QStringList>
#include <functional>

#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/shortcuts/stored_chord.h"
#include "ui/features/onboarding/guide_style.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/color_role.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {

// A colour of the guide's palette.
using GuideColor = QColor (GuideStyle::*)() const;

// The palette colour as a role, so that text follows a change of appearance.
ColorRole guideColor(const Theme& theme, GuideColor color);

// A bold heading of the guide at `size` points.
TextSpec guideTitleSpec(qreal size);

// A text of the guide in one of its roles (at another size when `size` is given), in a palette
// colour.
class GuideLabel : public TextBlockView {
  Q_OBJECT

 public:
  GuideLabel(const Theme& theme, const TextSpec& spec, GuideColor color,
             Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);

  void setText(const QString& text);
  void setColor(GuideColor color);
  const QString& text() const { return text_; }

 private:
  void rebuild();

  TextSpec spec_;
  GuideColor color_;
  QString text_;
};

// A box in the guide's card chrome, or in another box style of the palette.
class GuideCardBox : public ThemedWidget {
  Q_OBJECT

 public:
  using Style = std::function<BoxStyle(const GuideStyle&)>;

  explicit GuideCardBox(const Theme& theme, Style style = {}, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Style style_;
};

// What every step reads on a rebuild: the coordinator state, the texts, the host and the key
// labels, and whether the account is signed in.
struct GuideInputs {
  CoordinatorStatePtr state;
  AppL10n l10n;
  HostPlatform platform = HostPlatform::linux;
  KeyLabeler labeler;
  bool signedIn = false;

  // The key caps of an intent's shortcut; empty when unbound.
  QStringList keyCaps(ShortcutIntent intent) const;
};

// One step of the guide. The page rebuilds the current step on every change of its inputs;
// an outgoing step is no longer live and holds its animations.
class GuideStepView : public ThemedWidget {
  Q_OBJECT

 public:
  using ThemedWidget::ThemedWidget;

  virtual void refresh(const GuideInputs& inputs) = 0;
  virtual void setLive(bool live) { live_ = live; }
  bool isLive() const { return live_; }

 private:
  bool live_ = true;
};

}  // namespace orvane
