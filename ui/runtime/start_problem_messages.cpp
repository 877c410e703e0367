/*
 * Turns start-up trouble into localized messages made of a key and named arguments. One function
 * inspects an exception about the application folders, the other a settings recovery record; both
 * fall back to a general message when no specific one fits.
 */
#include "ui/runtime/start_problem_messages.h"

#include "core/src/ports/orvane_platform_exception.h"
#include "core/src/util/refused_folder_exception.h"

namespace orvane {

namespace {

LocalizedMessage keyed(const char* key, LocalizedArgs args = {}) {
  return LocalizedMessage::keyed(QString::fromLatin1(key), std::move(args));
}

const char* refusalKey(FolderRefusal refusal) {
  switch (refusal) {
    case FolderRefusal::writableByOthers:
      return "errorFolderWritableByOthers";
    case FolderRefusal::ownedByAnotherUser:
      return "errorFolderOwnedByAnotherUser";
    case FolderRefusal::notAFolder:
      return "errorFolderNotAFolder";
  }
  // Reached by a value outside the listed refusals. Keeping the switch without a default lets the
  // compiler point out a newly added refusal.
  return "errorFolderWritableByOthers";
}

}  // namespace

LocalizedMessage appFoldersFailureMessage(const std::exception& error) {
  // The pointer form of dynamic_cast gives null for other exception types, which then get the
  // general message.
  if (const auto* platform = dynamic_cast<const OrvanePlatformException*>(&error)) {
    const QString folder = platform->detailTexts().value(QStringLiteral("folder"));
    const std::optional<FolderRefusal> refusal =
        folderRefusalFromWireName(platform->detailTexts().value(QStringLiteral("refusal")));
    // Both details are needed: with a folder but an unrecognised refusal name, or a refusal
    // without a folder, the general message is used.
    if (!folder.isEmpty() && refusal)
      return keyed(refusalKey(*refusal), {{QStringLiteral("folder"), folder}});
  }
  return keyed("errorPlatformUnavailable");
}

LocalizedMessage settingsRecoveryMessage(const SettingsLoadRecovery& recovery) {
  const LocalizedArgs args{{QStringLiteral("path"), recovery.preservedAt()}};
  switch (recovery.kind) {
    case SettingsLoadRecovery::Kind::restoredFromCopy:
      return keyed("settingsRestoredFromCopyMessage", args);
    case SettingsLoadRecovery::Kind::partlyRead:
      return keyed("settingsPartlyReadMessage", args);
    case SettingsLoadRecovery::Kind::nothingRead:
      // Leaves the switch for the unreadable message, which also carries the path of the preserved
      // file.
      break;
  }
  return keyed("settingsUnreadableMessage", args);
}

}  // namespace orvane
