#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

#include "core/src/audio/meeting_audio_declaration.h"
#include "core/src/ports/port_enums.h"

namespace orvane {

class AppPaths;
class NativeAudioTranscoder;

// Told that the upload falls back to the recorded file: the reason ("audio_transcode_failed")
// and the failure.
using MeetingUploadDegrade = std::function<void(const QString& reason, const std::exception&)>;

// The file a meeting is uploaded as. A 16 kHz mono FLAC recording goes as it is; any other is
// transcoded into the meeting-upload temporary folder (the own encoder helps only when the
// recording's format is known) and declared as a temporary FLAC copy. When transcoding fails,
// the failure is logged at WARNING with `request` (the record id), `degrade` is told, and the
// recorded file itself is declared. `native` may be null; it and `paths` must outlive the task.
QCoro::Task<MeetingAudioDeclaration> prepareMeetingUpload(std::optional<AudioFileFormat> format,
                                                          QString path,
                                                          NativeAudioTranscoder* native,
                                                          MeetingUploadDegrade degrade,
                                                          const AppPaths& paths, QString request);

}  // namespace orvane
