/*
 * Maps a denied microphone to the pair of messages that explains it, and answers nothing for the
 * other permission statuses.
 */
#include "core/src/orchestration/microphone_block.h"

namespace orvane {

std::optional<MicrophoneBlock> microphoneBlock(const PermissionState& permissions) {
  if (permissions.microphone != PermissionStatus::denied)
    return std::nullopt;
  if (permissions.microphoneIssue == MicrophoneIssue::refused)
    return MicrophoneBlock{LocalizedMessage::keyed(QStringLiteral("errorMicrophoneRefused")),
                           LocalizedMessage::keyed(QStringLiteral("uiSoundServerRefused"))};
  // Reached for a denied microphone with whatever issue other than refused, including none given.
  return MicrophoneBlock{LocalizedMessage::keyed(QStringLiteral("errorNoMicrophone")),
                         LocalizedMessage::keyed(QStringLiteral("uiNoMicrophoneFound"))};
}

}  // namespace orvane
