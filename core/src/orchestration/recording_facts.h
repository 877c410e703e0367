#pragma once

#include <QStringList>

#include "core/src/orchestration/collaborator_values.h"
#include "core/src/orchestration/shared.h"
#include "core/src/voice/voice_input_polish_level.h"

namespace orvane {

// What the coordinator knows when a dictation or quick capture starts (or a failed dictation is
// transcribed again). The session derives its start context from it: the resolved scene, the
// processing mode for this run, the recognition settings and the key and protected terms of
// the vocabulary.
struct RecordingStartFacts {
  // The scene selection after the foreground application was read again (dictation only).
  Shared<SceneSelection> scenes;
  VoiceInputPolishLevel polishLevel = VoiceInputPolishLevel::high;
  // The key terms recognition is given: the bounded list of the host's key-term snapshot.
  QStringList keyTerms;
  // The terms polishing must keep.
  QStringList protectedTerms;
};

// What a recorded meeting is queued with.
struct MeetingEnqueueFacts {
  bool speakerLabelsEnabled = true;
  bool autoSummaryEnabled = true;
  bool streamingTranscriptionEnabled = false;
  SharedList<VocabularyTerm> vocabulary;
  Shared<MeetingMinutesGenerationOptions> minutesOptions;
};

}  // namespace orvane
