#pragma once

#include <QList>
#include <QString>
#include <utility>

#include "core/src/agent/agent_answer.h"
#include "core/src/capture/entry_item.h"
#include "core/src/history/history_record.h"
#include "core/src/orchestration/permission_state.h"
#include "core/src/orchestration/toast_item.h"
#include "core/src/settings/lumeth_ui_language.h"
#include "core/src/util/instant.h"

// Realistic content for screen tests and screenshots, in English or Chinese. Every builder
// makes fresh values (new ids), anchored at one fixed moment so texts and times are stable.
namespace orvane::test::fixtures {

// 2025-03-14 15:07:00 UTC, a Friday afternoon.
Instant referenceTime();
// The reference time moved by whole minutes.
Instant minutesFromReference(qint64 minutes);

// A polished dictation of that language, `minutesAgo` before the reference time.
HistoryRecord dictation(LumethUILanguage language, qint64 minutesAgo = 0);
// Several dictations of that language, newest first, a few minutes to two days old.
QList<HistoryRecord> dictations(LumethUILanguage language);
// A finished meeting of three speakers with its cleaned transcript, minutes and to-dos.
HistoryRecord threeSpeakerMeeting(LumethUILanguage language);
// A meeting whose transcription is still running: no segments, no minutes yet.
HistoryRecord transcribingMeeting(LumethUILanguage language);

// Quick-capture entries of every kind: notes, open and completed to-dos (with and without a
// due time) and one reminder in each reminder status.
QList<EntryItem> entriesOfEveryKind(LumethUILanguage language);
// One agent answer in each status (pending, streaming, completed with sources, failed,
// cancelled).
QList<AgentAnswer> answersInEveryStatus(LumethUILanguage language);

// Three toasts as the coordinator publishes them: a title with a message, a title alone, and
// one with an action.
QList<ToastItem> toasts(std::function<void()> action = {});

// Named permission states: all granted, the first start, microphone denied, accessibility
// missing while a shortcut needs input monitoring, notifications denied.
QList<std::pair<QString, PermissionState>> permissionStates();

}  // namespace orvane::test::fixtures
