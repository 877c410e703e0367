#pragma once

#include <QString>
#include <exception>

#include "core/src/util/localized_message.h"

namespace orvane {

struct AudioDeviceEvent;

// What a person reads for a failure that reaches a capsule, a toast, a banner, a dialog or a
// record view: always a sentence of the message table, in their language, that says what
// happened and what to do. Exception names, paths of internal files, codes and request ids
// never reach it; the caller logs those.
//
// A microphone failure reads by its kind (no microphone, refused, an unusable format, a start
// that failed, another recording running); a file failure as a full disk, a folder Orvane may
// not write to (named), or a failed write in that folder; the cloud's and the keyring's
// failures as their kind's sentence; anything else as "failureUnexpected".
LocalizedMessage failureWording(const std::exception& error);

// The sentence of a file failure with the system's error number `errorNumber` on `path`.
LocalizedMessage fileFailureWording(int errorNumber, const QString& path);

// The folder a person is shown for `path`: the folder itself, or the folder of a file, with the
// home folder written as "~".
QString shownFolder(const QString& path);
// `path` with the home folder written as "~".
QString homeRelative(const QString& path);

// What a person is told when the machine ended a recording: the device went away, or writing
// its file in `folder` failed (`event.fileError`: a full disk, a folder that may not be written,
// or the write itself); and whether what was recorded is kept.
LocalizedMessage recordingStoppedWording(const AudioDeviceEvent& event, const QString& folder,
                                         bool kept);

// What the person reads when the machine ended a recording and then something else failed too
// (recognition, signed out): the first sentence before the second.
LocalizedMessage stoppedThenFailedWording(LocalizedMessage stopped, LocalizedMessage failure);

// The line that says a running recording goes on from another microphone, `microphone` as the
// sound settings name it. The name stands between directional isolates (U+2068, U+2069): it
// reads in its own direction in either language, and where the line has too little room the
// capsule shortens the name inside them rather than cut the sentence.
LocalizedMessage microphoneChangedWording(const QString& microphone);

// A full disk, a quota that is used up, or a file-size limit reached.
bool isDiskFull(int errorNumber);
// A folder or a file system that may not be written.
bool isNotWritable(int errorNumber);

}  // namespace orvane
