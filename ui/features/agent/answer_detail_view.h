#pragma once

#include <QCoroTask>
#include <functional>

#include "core/src/agent/agent_answer.h"
#include "ui/kit/widgets/console_page.h"

class QVBoxLayout;

namespace orvane {

class AppContext;
class HoverPressable;
class OrvaneGhostButton;
class PageStage;
class SelectableText;
class TextBlockView;
class Theme;
class ThemedWidget;

// One agent answer in the history page: the question, the answer as it streams in, its
// sources, and the buttons to copy, save, stop, recover, retry or delete it. Every button but
// delete goes to the coordinator's answer actions; delete goes to the answer controller. The
// view holds nothing of its own: the history page gives it the current answer again on every
// change.
class AnswerDetailView : public ConsolePage {
  Q_OBJECT

 public:
  AnswerDetailView(const Theme& theme, AppContext& context, AgentAnswer answer,
                   std::function<void()> back, QWidget* parent = nullptr);
  ~AnswerDetailView() override;

  void setAnswer(AgentAnswer answer);
  const AgentAnswer& answer() const { return answer_; }

  // The parts, for tests.
  PageStage* stage() const { return stage_; }
  OrvaneGhostButton* backButton() const { return back_; }
  // The shown buttons in order, each named by its message key ("agent-button-agentCopy").
  QList<HoverPressable*> buttons() const;
  QList<HoverPressable*> sourceRows() const;
  QWidget* progressLine() const { return progress_; }
  TextBlockView* errorLine() const { return error_; }
  SelectableText* textView() const { return text_; }
  QWidget* sourcesBlock() const { return sources_; }

 private:
  void rebuild();
  void send(const QString& action, std::optional<QString> url = std::nullopt);
  void remove();

  const Theme& theme_;
  AppContext& context_;
  AgentAnswer answer_;
  std::function<void()> backAction_;

  OrvaneGhostButton* back_;
  PageStage* stage_;
  ThemedWidget* card_;
  QWidget* progress_;
  TextBlockView* progressText_;
  QWidget* errorBox_;
  TextBlockView* error_;
  SelectableText* text_;
  QWidget* sources_;
  TextBlockView* sourcesHeading_;
  QVBoxLayout* sourceRows_;
  QWidget* actions_;
};

}  // namespace orvane
