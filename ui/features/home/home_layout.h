#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/src/capture/entry_item.h"
#include "core/src/orchestration/recorder_state.h"
#include "core/src/util/instant.h"
#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"

// The home page's decisions that need no widget: which shortcut rows act, how the two side by
// side rows share a width, which entries are today's, and when the clock turns over.

namespace orvane {

// Space between the meeting and the to-do row when they stand side by side.
inline constexpr qreal kShortcutTrackGap = 40;

// The widths of the meeting and the to-do row side by side.
struct TrackWidths {
  qreal meeting = 0;
  qreal todo = 0;
  bool operator==(const TrackWidths&) const = default;
};

// The side by side widths for the available width (infinite or NaN: unbounded) and each
// row's minimum and natural width; none when the rows must stack.
std::optional<TrackWidths> trackWidths(qreal available, qreal meetingMin, qreal meetingNatural,
                                       qreal todoMin, qreal todoNatural);

// Which recording shortcuts the recorder accepts now; the to-do row always acts.
struct ShortcutRowActions {
  bool dictation = false;
  bool meeting = false;
  bool operator==(const ShortcutRowActions&) const = default;
};
ShortcutRowActions shortcutRowActions(const RecorderState& recorder);

// The message key of the status before the clock; none while idle.
std::optional<QString> homeStatusKey(const RecorderState& recorder);

// The entries created on the local day of `now` and not deleted, newest first.
QList<EntryItem> homeTodayEntries(const QList<EntryItem>& entries, Instant now);

// The message key of an entry's source.
QString captureSourceKey(const QString& source);

// The home page's logger.
Logger homeLog();

// The delay from `now` to the next whole minute (60 s minus the seconds and below).
Millis delayToNextMinute(Instant now);

}  // namespace orvane
