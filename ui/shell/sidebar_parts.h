#pragma once

#include <QImage>
#include <optional>

#include "core/src/orchestration/recorder_state.h"
#include "core/src/settings/lumeth_ui_language.h"
#include "core/src/settings/nav_section.h"
#include "core/src/util/instant.h"
#include "ui/kit/widgets/color_role.h"
#include "ui/kit/widgets/hover_pressable.h"
#include "ui/shell/sidebar_badge.h"

namespace orvane {

class AnimatedValue;

// The update pill beside the Settings row: "Update" (or "更新"), inert unless the updater can
// check now.
class SidebarUpdateButton : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr int kMinHeight = 28;

  SidebarUpdateButton(const Theme& theme, QWidget* parent = nullptr);

  // `onCheck` is used only while `enabled`.
  void setUpdate(const QString& version, LumethUILanguage language, bool enabled,
                 std::function<void()> onCheck);
  const QString& text() const { return text_; }
  bool isActive() const { return hasTapHandler(); }
  QSize sizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString text_;
};

// One navigation row: the section's icon, its label, its badge and (for Settings) the update
// button.
class SidebarRow : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr int kHeight = 40;
  static constexpr qreal kRadius = 10;

  SidebarRow(const Theme& theme, NavSection section, QWidget* parent = nullptr);

  void setRow(const QString& label, bool selected, std::optional<SidebarBadge> badge);
  NavSection section() const { return section_; }
  bool isSelected() const { return selected_; }
  const QString& label() const { return label_; }
  const std::optional<SidebarBadge>& badge() const { return badge_; }
  // Shows the update button (created on first use) offering `version`, sized to its text.
  void showUpdate(const QString& version, LumethUILanguage language, bool enabled,
                  std::function<void()> onCheck);
  // Hides the update button, if there is one.
  void hideUpdate();
  SidebarUpdateButton* existingUpdateButton() const { return update_; }
  QSize sizeHint() const override { return QSize(200, kHeight); }

 protected:
  void paintContent(QPainter& painter, State state) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeUpdateButton();

  NavSection section_;
  QString label_;
  bool selected_ = false;
  std::optional<SidebarBadge> badge_;
  AnimatedValue* selection_;
  SidebarUpdateButton* update_ = nullptr;
};

// The recording status beside the brand name: nothing while idle, else a dot and a short text.
class RecordingStatusPill : public ThemedWidget {
  Q_OBJECT

 public:
  explicit RecordingStatusPill(const Theme& theme, QWidget* parent = nullptr);

  // `pause` and `error` are the texts of "uiPAUSE" and "uiERR".
  void setStatus(const RecorderState& state, Duration elapsed, const QString& pause,
                 const QString& error);
  const QString& text() const { return text_; }
  QColor dotColor() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  ColorRole dot_;
};

// The "System" label with a hairline after it.
class SidebarSeparator : public ThemedWidget {
  Q_OBJECT

 public:
  SidebarSeparator(const Theme& theme, QWidget* parent = nullptr);
  void setText(const QString& text);
  QSize sizeHint() const override { return QSize(200, 36); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

// The account row of the footer: the avatar (image, initial or person symbol) and the name.
class SidebarAccountRow : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr int kAvatar = 28;

  SidebarAccountRow(const Theme& theme, QWidget* parent = nullptr);

  // `accountLabel` is the text of "navAccount"; `identity` names a signed-in account whose
  // profile has no nickname (the masked phone number or the e-mail address).
  void setAccount(bool signedIn, const std::optional<QString>& displayName, const QString& identity,
                  const QString& accountLabel, bool selected);
  void setAvatar(const QImage& avatar);

  // The name shown beside the avatar.
  const QString& nickname() const { return nickname_; }
  // The letter on the avatar; empty when the symbol or the image shows.
  const QString& initial() const { return initial_; }
  bool showsSymbol() const { return initial_.isEmpty() && avatar_.isNull(); }
  QSize sizeHint() const override { return QSize(180, 40); }

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  QString nickname_;
  QString initial_;
  QString semantic_;
  QImage avatar_;
  bool selected_ = false;
};

// The 40 x 40 button that switches between the light and the dark scheme.
class SidebarThemeButton : public HoverPressable {
  Q_OBJECT

 public:
  SidebarThemeButton(const Theme& theme, QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(40, 40); }
  const QString& semanticLabel() const { return label_; }
  void setLabel(const QString& label);

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  QString label_;
};

}  // namespace orvane
