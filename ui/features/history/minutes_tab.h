#pragma once

#include <QPointer>
#include <functional>

#include "core/src/history/history_record.h"
#include "ui/kit/widgets/themed_widget.h"

class QVBoxLayout;

namespace orvane {

class AppContext;
class MeetingMinutesInlineOptions;
class OrvaneSecondaryButton;
class StatusCard;

// The body of a meeting's summary or to-do tab: the inline options (minutes never started, or
// opened by the user), else the summary row with the template and Change template, above the
// minutes content or the status card that says why there is none. The open flag belongs to
// the detail view; this tab asks it to change through `setOptionsOpen`.
class MinutesTab : public ThemedWidget {
  Q_OBJECT

 public:
  MinutesTab(const Theme& theme, AppContext& context, bool todoTab,
             std::function<void(bool)> setOptionsOpen, QWidget* parent = nullptr);

  // Shows the record; the options editor is kept while its identity stays the same.
  void show(const HistoryRecord& record, bool optionsOpen);

  // The parts, for tests (none when not shown).
  MeetingMinutesInlineOptions* options() const;
  QString optionsIdentity() const { return optionsIdentity_; }
  QWidget* summaryRow() const { return summaryRow_; }
  OrvaneSecondaryButton* changeTemplateButton() const;
  StatusCard* statusCard() const;
  QWidget* content() const { return content_; }

 private:
  void rebuildOptions(const HistoryRecord& record, bool optionsOpen);
  void rebuildContent(const HistoryRecord& record);

  const Theme& theme_;
  AppContext& context_;
  bool todoTab_;
  std::function<void(bool)> setOptionsOpen_;
  QVBoxLayout* column_;
  QString optionsIdentity_;
  QPointer<MeetingMinutesInlineOptions> options_;
  QPointer<QWidget> summaryRow_;
  QPointer<OrvaneSecondaryButton> changeTemplate_;
  QPointer<StatusCard> statusCard_;
  QPointer<QWidget> content_;
};

}  // namespace orvane
