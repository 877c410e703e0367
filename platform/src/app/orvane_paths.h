#pragma once

#include <QString>
#include <QStringList>

#include "engine/src/encodable_value.h"
#include "platform/src/app/orvane_host_identity.h"

namespace orvane::platform {

// The names of the application's four folders, relative to where each lies. The shipping
// application and development hosts keep their data apart.
struct OrvanePathLayout {
  QString appDataFolderName;
  QString recordingsFolderName;
  QString collectionFolderName;
  QString meetingUploadFolderName;

  static const OrvanePathLayout& shipping();
  static const OrvanePathLayout& devHost();
  static const OrvanePathLayout& forHost(OrvaneHostKind kind);

  QStringList folderNames() const;
  bool operator==(const OrvanePathLayout&) const = default;
};

// Where the folders lie: the data folders under the user's data home, the two temporary
// folders under a base that the user owns.
struct OrvaneFolderRoots {
  QString dataHome;
  QString privateBase;

  // The XDG data home; "$XDG_RUNTIME_DIR", else the XDG cache home, as the private base.
  static OrvaneFolderRoots standard();
  // Where the layout's application-data folder lies, as given (not made, not resolved).
  QString appDataDir(const OrvanePathLayout& layout) const;
};

// The four folders, absolute and canonical.
struct OrvanePaths {
  QString appDataDir;
  QString recordingsDir;
  QString collectionTempDir;
  QString meetingUploadTempDir;

  // Creates the folders that are missing (0700) and answers their canonical paths. The two
  // temporary folders must be real folders owned by the user that neither group nor others may
  // write; the private base a real folder owned by the user that others may not write (its group
  // may). Otherwise, and when a folder cannot be created, throws FileIoException. Folders made
  // before a failure stay.
  static OrvanePaths ensure(const OrvanePathLayout& layout, const OrvaneFolderRoots& roots);

  engine::EncodableMap wire() const;
  bool operator==(const OrvanePaths&) const = default;
};

}  // namespace orvane::platform
