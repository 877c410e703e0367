#pragma once

#include <QList>
#include <QMap>
#include <QString>

// Values that the coordinator's collaborators define and publish. The application state
// carries them in Shared handles and the coordinator never looks inside, so it depends only on
// their names; each owner's header gives the definition.
namespace orvane {

struct HistoryRecord;                    // a dictation or meeting record (history)
struct DashboardMetrics;                 // the home page's totals (history)
struct MeetingTranscriptionProgress;     // a running meeting transcription (history)
struct VocabularyTerm;                   // one of the user's terms (history)
struct SpeechTextEnvelope;               // a dictation result (voice)
struct SceneSelection;                   // active and inferred writing scene (scene detector)
struct ContentUploadRunSummary;          // counts of the last upload sweep (content)
struct MeetingMinutesGenerationOptions;  // default minutes options (meeting)
struct MeetingRecording;                 // a finished meeting recording (meeting)
struct BindingTable;                     // the application-owned shortcut table (shortcuts)
struct HotkeyRegistrationSnapshot;       // per-intent registration results (shortcuts)
struct ShortcutValidationFailure;        // why a captured chord was refused (shortcuts)
enum class HotkeyRuntimeState;           // the global shortcut service as a whole (shortcuts)

using MeetingTranscriptionProgressMap = QMap<QString, MeetingTranscriptionProgress>;

}  // namespace orvane
