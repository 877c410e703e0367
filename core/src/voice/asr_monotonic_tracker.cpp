/*
 * Remembers the last non-empty trimmed partial and compares each new one with it by prefix.
 */
#include "core/src/voice/asr_monotonic_tracker.h"

#include "core/src/text/graphemes.h"
#include "core/src/text/text_trimming.h"

namespace orvane {

QString ASRMonotonicUpdate::toString() const {
  return QStringLiteral("ASRMonotonicUpdate(%1, %2, %3)")
      .arg(text, toWireName(status))
      .arg(appendedGraphemes);
}

ASRMonotonicUpdate ASRMonotonicTracker::ingest(const QString& partial) {
  const QString text = trimWhitespaceAndNewlines(partial);
  if (text.isEmpty())
    return {};
  if (text == last_)
    return {text, ASRMonotonicStatus::unchanged, 0};
  const QString previous = last_;
  last_ = text;
  // After "hello", "hello you" is appended with 4 graphemes and "help" is revised. The first
  // partial extends an empty text, so all of it counts as appended.
  if (text.startsWith(previous))
    return {text, ASRMonotonicStatus::appended,
            Graphemes::count(text) - Graphemes::count(previous)};
  return {text, ASRMonotonicStatus::revised, 0};
}

}  // namespace orvane
