#pragma once

#include <QString>
#include <optional>

#include "core/src/history/history_record.h"
#include "core/src/history/meeting_transcription_progress.h"
#include "ui/features/history/history_tabs.h"

namespace orvane {

// A feed row copies the plain text when the record has no segments or has a current edit.
bool feedShowsPlainTextBody(const HistoryRecord& record);
// The text a feed row copies: a dictation's display text; nothing for a meeting not yet
// transcribed; a transcribed meeting's display text (plain) or its exported segment lines.
QString historyCopyText(const HistoryRecord& record, bool plainText);
// The feed row's copy text with the row's own plain-text choice.
QString feedCopyText(const HistoryRecord& record);

// Whether the detail view shows a meeting transcript as plain text. `rememberedChoice` is the
// view's toggle: none until the user toggles, true when segments were asked for.
bool showsPlainTextBody(const HistoryRecord& record, bool editing,
                        std::optional<bool> rememberedChoice);

// The text the detail view's copy button copies for a tab. A non-empty live streamed text wins
// on the transcript tab.
QString detailCopyText(const HistoryRecord& record, HistoryTab tab, bool plainText,
                       const MeetingTranscriptionProgress* progress);

// uiCopyTranscript for a meeting and for a dictation whose refined text is the raw one, else
// uiCopyPolishedText.
QString copyActionTitleKey(const HistoryRecord& record);
QString copyTitleKeyForTab(const HistoryRecord& record, HistoryTab tab);

// The number of distinct speaker labels among a meeting's segments.
qsizetype speakerCount(const HistoryRecord& record);

}  // namespace orvane
