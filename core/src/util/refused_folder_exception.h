#pragma once

#include <QString>
#include <optional>

#include "core/src/util/file_io_exception.h"

namespace orvane {

// Why a folder the application's private files would go in was refused.
enum class FolderRefusal {
  writableByOthers,    // others (or the group, for a private folder) may write to it
  ownedByAnotherUser,  // it belongs to someone else
  notAFolder,          // a symbolic link or a file stands where the folder belongs
};

// Wire names: "writableByOthers", "ownedByAnotherUser", "notAFolder".
QString toWireName(FolderRefusal refusal);
std::optional<FolderRefusal> folderRefusalFromWireName(const QString& name);

// A folder that exists but may not hold the application's files: another user could plant or
// swap them there. Carries the folder and the reason, so that the person can be told which
// folder to fix and how.
class RefusedFolderException : public FileIoException {
 public:
  RefusedFolderException(QString message, int errorNumber, QString folder, FolderRefusal refusal)
      : FileIoException(std::move(message), errorNumber),
        folder_(std::move(folder)),
        refusal_(refusal) {}

  const QString& folder() const { return folder_; }
  FolderRefusal refusal() const { return refusal_; }

 private:
  QString folder_;
  FolderRefusal refusal_;
};

}  // namespace orvane
