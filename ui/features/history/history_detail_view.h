#pragma once

#include <QCoroTask>
#include <QPointer>
#include <chrono>
#include <functional>
#include <optional>

#include "core/src/history/history_record.h"
#include "core/src/history/meeting_transcription_progress.h"
#include "core/src/history/stats_localization.h"
#include "ui/features/history/history_tabs.h"
#include "ui/kit/widgets/console_page.h"

class QPlainTextEdit;
class QVBoxLayout;

namespace orvane {

class AppContext;
class AppL10n;
class CoordinatorApi;
class HistoryPanel;
class MinutesTab;
class OrvaneGhostButton;
class OrvanePrimaryButton;
class OrvaneSecondaryButton;
class PageStage;
class ScrimSheet;
class TabStripControl;
class Theme;
template <typename T>
class OrvaneTabStrip;

// One stored record in the history page: header with title, subtitle, Audio and Copy; the tab
// strip of the record's tabs (with Export and Retranscribe on the transcript tab); the tab's
// body. A meeting's plain-text transcript can be corrected here: Save records the edit with the
// time from when the body was shown to the first real change of the draft, measured on the
// context's clock. The page gives the view the current record on every change.
class HistoryDetailView : public ConsolePage {
  Q_OBJECT

 public:
  static constexpr qsizetype kSegmentBatch = 80;
  static constexpr int kSegmentPrefetchPixels = 1200;

  HistoryDetailView(const Theme& theme, AppContext& context, HistoryRecord record,
                    std::function<void()> back = {}, QWidget* parent = nullptr);
  ~HistoryDetailView() override;

  // The message key on a tab: the tab title, with the polished and transcript titles in their
  // detail wording ("Draft", "Transcript").
  static QString tabLabelKey(const HistoryRecord& record, HistoryTab tab);
  // "<date> <time>" made into the header's subtitle for the record's kind and state.
  static QString headerSubtitle(const HistoryRecord& record, const AppL10n& l10n,
                                const QString& localeName, const StatsLocalization& stats);
  // A readable file is at the record's audio path.
  static bool audioFileAvailable(const HistoryRecord& record);

  // Another state of the record, or another record.
  void setRecord(HistoryRecord record);
  const HistoryRecord& record() const { return record_; }

  // Actions and state, for the page and tests.
  void selectTab(HistoryTab tab);
  HistoryTab selectedTab() const;
  bool isEditing() const { return editing_; }
  std::optional<std::chrono::microseconds> editLatency() const { return latency_; }
  std::chrono::microseconds bodyShownAt() const { return bodyShownAt_; }
  bool optionsOpen() const { return optionsOpen_; }
  bool isAudioAvailable() const { return audioAvailable_; }
  std::optional<QString> alertMessage() const { return alert_; }
  void startEditing();
  void cancelEditing();
  void save();
  void toggleTranscriptView();
  void exportTranscript();
  void revealAudio();
  void copyCurrentTab();
  void dismissAlert();

  // The parts, for tests.
  OrvaneGhostButton* backButton() const { return back_; }
  PageStage* stage() const { return stage_; }
  OrvaneSecondaryButton* audioButton() const { return audio_; }
  OrvaneSecondaryButton* copyButton() const { return copy_; }
  TabStripControl* tabStrip() const;
  OrvaneGhostButton* exportButton() const { return export_; }
  OrvaneGhostButton* retranscribeButton() const { return retranscribe_; }
  QWidget* body() const { return body_; }
  QPlainTextEdit* editor() const { return editor_; }
  QWidget* editButton() const { return edit_; }
  OrvanePrimaryButton* saveButton() const;
  QWidget* revisionNote() const { return revision_; }
  MinutesTab* minutesTab() const;
  ScrimSheet* alert() const;

 private:
  static QCoro::Task<void> runSave(QPointer<HistoryDetailView> self, CoordinatorApi* coordinator,
                                   std::optional<std::chrono::microseconds> latency, QString id,
                                   QString text);
  static QCoro::Task<void> runExport(QPointer<HistoryDetailView> self, AppContext* context,
                                     QString name, QString text);
  static QCoro::Task<void> runReveal(QPointer<HistoryDetailView> self, AppContext* context,
                                     QString path);

  void rebuild();
  void rebuildBody();
  void clearBody();
  QWidget* editableBody(bool editingOffered, QWidget* leading);
  // `reached`: how many speaker rows the panel being replaced had.
  QWidget* transcriptBody(qsizetype reached);
  QWidget* toggleButton();
  // A dictation whose recognition failed and was kept, or is being transcribed again.
  static bool keptDictationStatus(const HistoryRecord& record);
  // Its status in place of the text; none for any other record.
  QWidget* keptDictationBody();
  // Above every tab of a meeting that kept its transcript when transcribing it again failed:
  // that failure; none otherwise.
  QWidget* retryFailureNote();
  // Transcribes the record again when its recording is still readable.
  void retranscribe();
  const MeetingTranscriptionProgress* progress() const;
  bool plainText() const;
  void onDraftChanged();
  // Save acts only while the draft differs from the text it corrects.
  void followDraft();
  // Adds a batch of speaker rows when the view is near the end of those built.
  void buildSegmentsInView();
  // Adds up to `count` further speaker rows to the segment panel.
  void appendSegmentRows(qsizetype count);
  void markBodyShown();
  void setOptionsOpen(bool open);
  void showAlert(const QString& message);

  const Theme& theme_;
  AppContext& context_;
  HistoryRecord record_;
  std::function<void()> backAction_;

  HistoryTab tab_;
  bool editing_ = false;
  std::chrono::microseconds bodyShownAt_{0};
  std::optional<std::chrono::microseconds> latency_;
  std::optional<bool> rememberedChoice_;
  bool optionsOpen_ = false;
  std::optional<QString> alert_;
  QString baseText_;
  bool audioAvailable_ = false;
  MeetingTranscriptionProgress progressCopy_;
  bool hasProgress_ = false;

  OrvaneGhostButton* back_ = nullptr;
  PageStage* stage_;
  OrvaneSecondaryButton* audio_;
  OrvaneSecondaryButton* copy_;
  OrvaneTabStrip<HistoryTab>* tabs_;
  QWidget* tools_;
  OrvaneGhostButton* export_;
  OrvaneGhostButton* retranscribe_;
  QWidget* body_;
  QVBoxLayout* bodyColumn_;
  HistoryPanel* editorPanel_;
  QPlainTextEdit* editor_;
  MinutesTab* summaryTab_;
  MinutesTab* todosTab_;
  QPointer<QWidget> edit_;
  QPointer<OrvanePrimaryButton> save_;
  QPointer<QWidget> revision_;
  QPointer<ScrimSheet> alertSheet_;
  // Long meetings get their speaker rows in batches as the view scrolls near their end.
  QPointer<HistoryPanel> segmentPanel_;
  qsizetype segmentsBuilt_ = 0;
};

}  // namespace orvane
