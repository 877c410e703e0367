#pragma once

#include <QList>
#include <QPointer>
#include <functional>

#include "core/src/history/vocabulary_term.h"
#include "ui/features/vocabulary/vocabulary_rules.h"
#include "ui/kit/widgets/themed_widget.h"

class QScrollArea;
class QVBoxLayout;

namespace orvane {

class AppContext;
class AppL10n;
class DictationPrefsModel;
class EditableTextField;
class OrvaneGhostButton;
class OrvaneIconButton;
class OrvanePrimaryButton;
class OrvaneSecondaryButton;
class SymbolIcon;
class TextBlockView;

// Whether hot words are in effect: a symbol and a label in the state's tint, with a tool tip
// that assistive technologies read as the hint.
class HotwordActivationBadge : public ThemedWidget {
  Q_OBJECT

 public:
  explicit HotwordActivationBadge(const Theme& theme, QWidget* parent = nullptr);
  void setState(vocabulary_rules::HotwordActivationState state, const AppL10n& l10n);
  vocabulary_rules::HotwordActivationState state() const { return state_; }
  QString label() const { return label_; }

 private:
  vocabulary_rules::HotwordActivationState state_ =
      vocabulary_rules::HotwordActivationState::inactive;
  QString label_;
  SymbolIcon* icon_;
  TextBlockView* text_;
};

// One term of the list: its position, the term on one line, the rare-character warning when
// it applies, and the button that removes it.
class TermRow : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 48;
  static constexpr int kNumberWidth = 20;
  static constexpr int kWarningMaxWidth = 160;
  static constexpr int kTrashGap = 12;

  TermRow(const Theme& theme, const VocabularyTerm& term, const AppL10n& l10n,
          std::function<void()> onRemove, int position, bool rareCharacters,
          QWidget* parent = nullptr);

  const QString& termId() const { return id_; }
  bool showsRareWarning() const;
  OrvaneIconButton* removeButton() const { return remove_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString id_;
  QWidget* warning_ = nullptr;
  OrvaneIconButton* remove_;
};

// The pill-shaped term field: one line of at most 24 characters; its outline follows focus.
class TermField : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 36;

  explicit TermField(const Theme& theme, QWidget* parent = nullptr);
  EditableTextField* edit() const { return edit_; }
  QSize sizeHint() const override { return QSize(240, kHeight); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  EditableTextField* edit_;
};

// The vocabulary sheet: add a term (the Add button while adding is allowed, Return always),
// the terms with their remove buttons and rare-character warnings, whether hot words are in
// effect and how many terms are used, Clear all and Finish. The terms live in the coordinator
// state; every change is a coordinator operation and comes back as a new state.
class VocabularyPage : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 560;
  static constexpr int kPadding = 28;
  static constexpr int kAddGap = 10;

  VocabularyPage(const Theme& theme, AppContext& context, QWidget* parent = nullptr);
  ~VocabularyPage() override;

  void refresh();
  // Adds the draft when it is not empty (Return, and the Add button while it acts).
  void addDraft();

  TermField* field() const { return field_; }
  OrvanePrimaryButton* addButton() const { return add_; }
  const QList<TermRow*>& rows() const { return rows_; }
  TextBlockView* emptyText() const { return empty_; }
  HotwordActivationBadge* badge() const { return badge_; }
  QString counterText() const { return counterText_; }
  // Empty when every term is used.
  QString noteText() const { return noteText_; }
  OrvaneGhostButton* clearButton() const { return clear_; }
  OrvaneSecondaryButton* finishButton() const { return finish_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refreshTexts(const AppL10n& l10n);
  void refreshControls(const AppL10n& l10n);
  void rebuildRows(const AppL10n& l10n);
  std::function<bool(const QString&)> encodabilityTest() const;

  AppContext& context_;
  DictationPrefsModel* prefs_;
  QList<VocabularyTerm> terms_;
  TextBlockView* title_;
  TextBlockView* description_;
  TermField* field_;
  OrvanePrimaryButton* add_;
  QScrollArea* listScroll_;
  QWidget* listHolder_;
  QVBoxLayout* list_;
  TextBlockView* empty_;
  QList<TermRow*> rows_;
  // What the rows were built from: the terms, the language and whether warnings apply.
  QString rowsKey_;
  QWidget* footer_;
  HotwordActivationBadge* badge_;
  TextBlockView* counter_;
  TextBlockView* note_;
  OrvaneGhostButton* clear_;
  OrvaneSecondaryButton* finish_;
  QString counterText_;
  QString noteText_;
};

}  // namespace orvane
