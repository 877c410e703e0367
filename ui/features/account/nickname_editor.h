#pragma once

#include <functional>
#include <optional>

#include "ui/kit/widgets/themed_widget.h"

class QLineEdit;

namespace orvane {

// The account page's nickname: at rest the name on one line (or the placeholder), a click
// edits it in place. Input is cut at 32 characters; Return or losing the focus commits,
// Escape cancels. A commit whose trimmed text equals the trimmed nickname saves nothing; an
// emptied field saves no name (an empty text).
class NicknameEditor : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 32;

  explicit NicknameEditor(const Theme& theme, QWidget* parent = nullptr);

  void setNickname(const QString& nickname);
  void setSaving(bool saving);
  void setTexts(const QString& placeholder, const QString& editHint);
  void setOnSave(std::function<void(QString name)> save) { save_ = std::move(save); }

  bool isEditing() const { return editing_; }
  QLineEdit* field() const { return field_; }
  const QString& nickname() const { return nickname_; }
  // What the resting editor shows: the nickname, or the placeholder when it is empty.
  QString shownText() const;

  void startEditing();
  void commit();
  void cancel();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyTheme();
  void leaveEditing();

  QLineEdit* field_;
  QString nickname_;
  QString placeholder_;
  bool saving_ = false;
  bool editing_ = false;
  bool hovered_ = false;
  std::function<void(QString)> save_;
};

}  // namespace orvane
