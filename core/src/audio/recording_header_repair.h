#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/src/util/instant.h"

namespace orvane {

// What repairRecordingHeader found.
enum class RecordingHeaderRepair {
  whole,     // the header declares every whole frame the file holds
  repaired,  // its sizes fell behind the samples and now declare all of them
  failed,    // its sizes fell behind, and writing them failed
  foreign,   // not a canonical 16-bit PCM WAV recording (or not readable): left alone
  tooLong,   // its samples last longer than it could have been recorded for: left alone
};

// A recording this application wrote and that a crash or a kill cut off keeps its samples, but
// its header declares only what was written up to the last refresh of its sizes (nothing at
// all for a file written before they were refreshed while recording). This brings the two size
// fields of the canonical 44-byte header up to the whole frames that follow it, in place.
//
// Only a file with exactly the layout the recording writers make is touched: "RIFF", "WAVE", a
// 16-byte "fmt " chunk of 16-bit PCM, and the "data" chunk right behind it, so the samples run
// to the end of the file. A header that declares as much as the file holds, or more, stays as
// it is. The file keeps its modification time. Only a regular file is opened, never through a
// link. Blocking.
//
// `longest` (when given) is the longest the recording could have run: a file whose samples
// would last longer was not written by a recording (a sparse file, another program's data
// under a recording's name) and is not touched.
RecordingHeaderRepair repairRecordingHeader(const QString& path,
                                            std::optional<Duration> longest = std::nullopt);

// What a canonical recording header declares and what the file holds behind it.
struct RecordingHeaderSizes {
  std::uint64_t declaredBytes = 0;  // the header's data size
  std::uint64_t wholeBytes = 0;     // the whole frames after the header (as 32 bits can declare)
  std::uint64_t byteRate = 0;       // of the samples, from the header

  bool operator==(const RecordingHeaderSizes&) const = default;
};

// The sizes of a file that repairRecordingHeader would look at, without writing to it; none
// for any file it would leave alone as foreign. Blocking.
std::optional<RecordingHeaderSizes> readRecordingHeaderSizes(const QString& path);

}  // namespace orvane
