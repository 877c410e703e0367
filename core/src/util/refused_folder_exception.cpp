/*
 * Converts refusal reasons to wire names and back, with the spellings held only in toWireName.
 */
#include "core/src/util/refused_folder_exception.h"

namespace orvane {

QString toWireName(FolderRefusal refusal) {
  switch (refusal) {
    case FolderRefusal::writableByOthers:
      return QStringLiteral("writableByOthers");
    case FolderRefusal::ownedByAnotherUser:
      return QStringLiteral("ownedByAnotherUser");
    case FolderRefusal::notAFolder:
      return QStringLiteral("notAFolder");
  }
  return {};
}

// The match is exact, including case; a new reason must join this list too, or its name gives
// nullopt.
std::optional<FolderRefusal> folderRefusalFromWireName(const QString& name) {
  for (const FolderRefusal refusal : {FolderRefusal::writableByOthers,
                                      FolderRefusal::ownedByAnotherUser, FolderRefusal::notAFolder})
    if (toWireName(refusal) == name)
      return refusal;
  return std::nullopt;
}

}  // namespace orvane
