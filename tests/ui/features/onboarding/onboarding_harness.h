/*
 * Sets up the onboarding page for tests over a theme and a fake app context, without a real
 * account or coordinator. Tests publish session or coordinator state into the fakes, and each
 * publish runs the event queue so that the page has caught up when it returns. State the page must
 * open with goes in before show(), which builds the page once and reuses it. The free functions
 * supply matching sample data.
 */
#pragma once

#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <optional>

#include "core/src/shortcuts/binding_table.h"
#include "core/src/voice/speech_text_envelope.h"
#include "tests/support/ui/fake_app_context.h"
#include "ui/features/onboarding/onboarding_page.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/status_dot.h"

namespace orvane::test {

// The onboarding page over a fake context, at the sheet's size.
struct OnboardingHarness {
  explicit OnboardingHarness(LumethUILanguage language = LumethUILanguage::en) : shell(language) {}
  // The page refers to the theme and the context, so it goes first.
  ~OnboardingHarness() { page.reset(); }

  OnboardingPage& build() {
    page = std::make_unique<OnboardingPage>(theme, *shell.context);
    page->resize(720, 540);
    return *page;
  }
  OnboardingPage& show() {
    if (!page)
      build();
    page->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    settle();
    return *page;
  }
  static void settle() {
    // One round can post events that need another, so a single pass might stop halfway.
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
  }
  void signIn(bool signedIn) {
    // For false the default session is published.
    SessionState state;
    if (signedIn)
      state.auth = AuthStateSignedIn{};
    shell.account.publish(state);
    settle();
  }
  void publish(const std::function<void(OrvaneCoordinatorState&)>& change) {
    shell.coordinator.publish(change);
    settle();
  }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  FakeAppContext shell;
  std::unique_ptr<OnboardingPage> page;
};

inline PermissionState grantedPermissions(bool inputMonitoringRequired = true) {
  PermissionState p;
  p.microphone = PermissionStatus::authorized;
  p.accessibility = PermissionStatus::authorized;
  p.inputMonitoring = PermissionStatus::authorized;
  p.inputMonitoringRequired = inputMonitoringRequired;
  p.notifications = NotificationPermissionStatus::authorized;
  return p;
}

// A dictation's result in Chinese, as the try-it step shows it.
inline SpeechTextEnvelope chineseResult() {
  SpeechTextEnvelope envelope;
  envelope.rawTranscript = QStringLiteral("嗯明天下午三点和设计组开会讨论新版首页");
  // Drops the filler at the start and adds the comma and the full stop the raw text lacks.
  envelope.optimizedText = QStringLiteral("明天下午三点和设计组开会，讨论新版首页。");
  return envelope;
}

}  // namespace orvane::test
