#pragma once

#include <QString>

namespace orvane::engine {

// The source a record stream records from, as the sound server describes it.
struct RecordSource {
  QString name;          // the server's own name of the source
  QString description;   // what the sound settings call it
  bool monitor = false;  // the monitor of an output: what the computer plays, not a microphone

  bool operator==(const RecordSource&) const = default;
};

}  // namespace orvane::engine
