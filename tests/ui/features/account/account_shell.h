#pragma once

#include <QImage>
#include <memory>

#include "tests/support/run_task.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/ui_fixtures.h"
#include "ui/kit/state/file_open_panel.h"

namespace orvane::test {

// The file-open panel of the screen tests: records the groups it was asked for and answers
// the path a test gives (none: nothing chosen).
class FakeFileOpenPanel final : public FileOpenPanel {
 public:
  QCoro::Task<std::optional<QString>> openFile(QList<FileTypeGroup> groups) override {
    asked.append(groups);
    co_return chosen;
  }

  std::optional<QString> chosen;
  QList<QList<FileTypeGroup>> asked;
};

// The application context of the account screens: the fakes of FakeAppContext, with a file
// panel the test controls, the clock at the reference time.
struct AccountShell {
  explicit AccountShell(LumethUILanguage language = LumethUILanguage::en) : app(language) {
    AppContextServices services{app.coordinator, app.settings, app.preference,
                                app.system,      app.paths,    app.clock,
                                app.scheduler,   app.hotkeys,  app.account};
    AppContextHosts hosts;
    hosts.updater = &app.updater;
    hosts.fileOpenPanel = &panel;
    const bool english = language == LumethUILanguage::en;
    context = std::make_unique<AppContext>(
        services, hosts,
        AppLocale{english ? QStringLiteral("en") : QStringLiteral("zh"),
                  {},
                  english ? QStringLiteral("GB") : QStringLiteral("CN")});
    context->motion().setAnimationsAllowed(false);
    app.clock.setNow(fixtures::referenceTime());
  }

  // Signs `profile` in (with the given extras of the session state).
  void signIn(UserProfile profile, SessionState extras = {}) {
    extras.auth = AuthStateSignedIn{};
    extras.user = std::move(profile);
    app.account.publish(extras);
  }

  FakeAppContext app;
  FakeFileOpenPanel panel;
  std::unique_ptr<AppContext> context;
};

// A dictation of `seconds` with `text`, made at `at`.
inline HistoryRecord dictation(Instant at, const QString& text, double seconds) {
  HistoryRecord record;
  record.createdAt = at;
  record.rawTranscript = text;
  record.optimizedText = text;
  record.audioDurationSeconds = seconds;
  return record;
}

inline UserProfile phoneProfile(const QString& name = QStringLiteral("Ann")) {
  UserProfile profile;
  profile.userId = QStringLiteral("u-1");
  profile.phone = QStringLiteral("+8613812345678");
  profile.state = QStringLiteral("active");
  profile.displayName = name;
  return profile;
}

inline UserProfile googleOnlyProfile() {
  UserProfile profile;
  profile.userId = QStringLiteral("u-2");
  profile.email = QStringLiteral("ann@example.com");
  profile.googleLinked = true;
  profile.state = QStringLiteral("active");
  return profile;
}

}  // namespace orvane::test
