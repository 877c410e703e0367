#pragma once

#include <QString>
#include <QtGlobal>

namespace orvane {

// Which file a path names: enough to tell that it is still the one a writer left there (not
// deleted, replaced by another, grown or cut, or written over in place by someone else: any
// write moves the modification time, which a rename leaves alone).
struct FileIdentity {
  enum class Kind { unknown, absent, present };

  Kind kind = Kind::unknown;  // unknown matches nothing, itself included
  quint64 device = 0;
  quint64 inode = 0;
  qint64 size = 0;
  qint64 modifiedNs = 0;  // since the epoch

  static FileIdentity absent() { return {Kind::absent, 0, 0, 0, 0}; }
  // The file `fd` is open on; unknown when the system cannot say.
  static FileIdentity ofDescriptor(int fd);
  // The file at `path` now, links followed. Blocking.
  static FileIdentity ofPath(const QString& path);

  // The same file, whatever its size now.
  bool isSameFile(const FileIdentity& other) const {
    return kind != Kind::unknown && kind == other.kind && device == other.device &&
           inode == other.inode;
  }
  // The same file with the same contents as far as the system tells.
  bool matches(const FileIdentity& other) const {
    return isSameFile(other) && size == other.size && modifiedNs == other.modifiedNs;
  }
};

}  // namespace orvane
