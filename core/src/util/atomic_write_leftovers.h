#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// What a sweep of interrupted atomic writes did.
struct AtomicWriteLeftovers {
  QStringList removed;
  QStringList failed;

  bool operator==(const AtomicWriteLeftovers&) const = default;
};

// Whether `name` is a temporary file name of atomicTempPathFor: a file name followed by
// ".tmp-<pid>-<counter>-<random>" (three runs of decimal digits). The process id when it is;
// 0 otherwise.
qint64 atomicTempNameOwner(const QString& name);

// Removes the temporary files that atomic writes of processes no longer running left behind (a
// kill or a crash between creating one and renaming it). Only names of that exact pattern are
// taken, only plain files (a link is never followed nor removed), and never one of a process
// that is still running (this one included: its writes may be under way). Blocking.
//
// `folder` and the folders below it down to `depth` levels are searched, without following
// links to folders.
AtomicWriteLeftovers removeAtomicWriteLeftovers(const QString& folder, int depth);
// The same for the one file `path`, in a folder shared with other programs: only its own
// temporary names are taken, the folder's other files are never looked at.
AtomicWriteLeftovers removeAtomicWriteLeftoversOf(const QString& path);

}  // namespace orvane
