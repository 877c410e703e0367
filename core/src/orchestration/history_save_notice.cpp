/*
 * Turns changes in the history's save trouble into toasts: a new trouble replaces the toast on
 * show, and its end brings a closing message.
 */
#include "core/src/orchestration/history_save_notice.h"

namespace orvane {

void HistorySaveNotice::update(const std::optional<LocalizedMessage>& trouble) {
  if (trouble == last_)
    return;
  // Taken before last_ is overwritten: only the step from trouble to none announces recovery, so a
  // first call without trouble shows nothing.
  const bool wasBehind = last_.has_value();
  last_ = trouble;
  if (!shown_.isEmpty())
    toasts_.dismiss(std::exchange(shown_, QString()));
  if (trouble) {
    shown_ =
        toasts_
            .present(ToastItem(*trouble,
                               LocalizedMessage::keyed(QStringLiteral("historyNotSavedTitle"))),
                     kTroubleDisplayTime)
            .id;
  } else if (wasBehind) {
    toasts_.present(ToastItem(LocalizedMessage::keyed(QStringLiteral("historySavedAgain")),
                              LocalizedMessage::keyed(QStringLiteral("historySavedAgainTitle"))));
  }
}

}  // namespace orvane
