/*
 * Fills the in-memory system service with fixed host and build values, and handles the other calls
 * by noting them in `calls` and then giving the answer the test has set up. The note is made
 * first, so a call that ends in an exception still shows in the log.
 */
#include "tests/support/platform/memory_system_service.h"

#include <QSysInfo>

namespace orvane::platform {

MemorySystemService::MemorySystemService()
    : info{{QStringLiteral("platform"), "linux"},
           {QStringLiteral("displayName"), QSysInfo::machineHostName()},
           {QStringLiteral("osVersion"), QSysInfo::prettyProductName()},
           {QStringLiteral("hardwareModel"), ""},
           {QStringLiteral("launchModifierHeld"), false},
           {QStringLiteral("hostKind"), "devHost"}},
      build{{QStringLiteral("apiBaseUrl"), ""},     {QStringLiteral("releaseBuild"), false},
            {QStringLiteral("releaseChannel"), ""}, {QStringLiteral("feedDist"), ""},
            {QStringLiteral("appVersion"), ""},     {QStringLiteral("buildNumber"), ""}} {}

engine::EncodableMap MemorySystemService::appPaths() {
  calls << QStringLiteral("appPaths");
  if (!paths)
    throw OrvaneChannelError(QString(channel_code::ioFailed),
                             QStringLiteral("no application folders are configured"));
  return *paths;
}

void MemorySystemService::reveal(const QString& path) {
  calls << QStringLiteral("reveal:") + path;
  // A null pointer means that no failure is set; rethrow_exception must not be given null.
  if (revealFailure)
    std::rethrow_exception(revealFailure);
}

void MemorySystemService::openUrl(const QString& text) {
  calls << QStringLiteral("openUrl:") + text;
  if (openFailure)
    std::rethrow_exception(openFailure);
}

void MemorySystemService::saveTextFile(const QString& suggestedName, const QString& text,
                                       SaveCompletion done) {
  // The two-argument arg() fills both places in one pass, so a %2 inside the name stays as it is.
  // "a.txt" with "hi" gives "save:a.txt:hi".
  calls << QStringLiteral("save:%1:%2").arg(suggestedName, text);
  done(saveOutcome);
}

}  // namespace orvane::platform
