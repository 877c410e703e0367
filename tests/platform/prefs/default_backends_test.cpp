/*
 * Checks the default backends against the real Linux services, with XDG_CONFIG_HOME pointed at a
 * temporary folder so that the stored preferences are the test's own. The first test builds each
 * service from the factories and identifies it by its concrete type. The second stores an
 * interface language, opens the save dialog through the system service and reads the dialog's
 * filters while it is open. The preferences object is built first in both, because the system
 * factory takes it by reference.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/src/app/process_launch_state.h"
#include "platform/src/os/freedesktop/json_file_native_preferences.h"
#include "platform/src/plugin/platform_backends.h"
#include "platform/src/services/qt_translations.h"
#include "platform/src/services/settings/orvane_settings_adapter.h"
#include "platform/src/services/system/orvane_system_adapter.h"
#include "tests/platform/overlay/pinned_fonts.h"
#include "tests/support/event_loop.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

// The backends the registered plug-in uses, read from the build tree's generated Info.json
// (the test programs lie beside bin/, so "../share/orvane" is the build's share folder).
TEST(DefaultBackends, AreTheLinuxServicesOfTheShippingHost) {
  QTemporaryDir config;
  // Set before the factories run, so that the preferences path resolves into the temporary folder
  // and not into the user's own configuration.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  const PlatformBackends backends = defaultPlatformBackends();

  const std::unique_ptr<HostBundle> bundle = backends.bundle();
  EXPECT_EQ(bundle->identifier(), QString(kShippingBundleIdentifier));

  std::unique_ptr<NativePreferences> preferences = backends.preferences();
  // The factories return interfaces, so a cast that succeeds is the proof of which implementation
  // was chosen. The result is asserted because the next check dereferences it.
  const auto* file = dynamic_cast<JsonFileNativePreferences*>(preferences.get());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->path(), config.filePath("com.dravik.kolvar.json"));

  EXPECT_NE(dynamic_cast<OrvaneSettingsAdapter*>(backends.settings(*preferences).get()), nullptr);
  EXPECT_NE(dynamic_cast<ProcessLaunchState*>(backends.launch().get()), nullptr);
  const std::unique_ptr<SystemService> system = backends.system(*preferences);
  ASSERT_NE(dynamic_cast<OrvaneSystemAdapter*>(system.get()), nullptr);
  EXPECT_EQ(system->systemInfo().value("hostKind"), engine::EncodableValue("shipping"));
  EXPECT_FALSE(system->buildConfig().value("appVersion").toString().isEmpty());
  qunsetenv("XDG_CONFIG_HOME");
}

// The shipped save dialog asks in the interface language the application stored: Qt's catalogue
// gives its own texts, the file-type filter is ours. The dialog is the real one, found while it
// waits for the user and then cancelled.
TEST(DefaultBackends, TheSaveDialogSpeaksTheStoredInterfaceLanguage) {
  ASSERT_TRUE(overlay_test::pinFonts());
  struct Case {
    const char* stored;
    NativeDialogLanguage language;
    QString filter;
  };
  const Case cases[] = {
      {"en", NativeDialogLanguage::english, QStringLiteral("Text files (*.txt)")},
      {"zh-Hans", NativeDialogLanguage::simplifiedChinese, QStringLiteral("文本文件 (*.txt)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const PlatformBackends backends = defaultPlatformBackends();
    std::unique_ptr<NativePreferences> preferences = backends.preferences();
    // The value is a list even for a single language: the first row stores a list holding just
    // "en".
    preferences->setValue(QString::fromLatin1(kInterfaceLanguagesKey),
                          engine::EncodableList{QString::fromLatin1(c.stored)});
    // As the plug-in does at start for the stored language.
    applyQtTranslations(c.language);
    const std::unique_ptr<SystemService> system = backends.system(*preferences);

    QStringList filters;
    QTimer poll;
    poll.setInterval(20);
    // The dialog appears only once events run, so a timer looks for it every 20 ms; ticks before
    // it is visible do nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible())
        return;
      // Stopped first, so that no later tick handles the same dialog again. The filters are read
      // before the dialog is rejected.
      poll.stop();
      filters = dialog->nameFilters();
      overlay_test::saveScreenshot(dialog->grab().toImage(),
                                   QStringLiteral("save-dialog-") + QString::fromLatin1(c.stored),
                                   QStringLiteral("screens-truth"));
      dialog->reject();
    });
    poll.start();
    // Three layers: the outer optional is empty until the callback has run, the outcome tells
    // success from failure, and the inner optional is empty when the user chose no file.
    std::optional<Outcome<std::optional<QString>>> answer;
    system->saveTextFile(QStringLiteral("notes.txt"), QStringLiteral("x"),
                         [&answer](auto outcome) { answer = outcome; });
    EXPECT_TRUE(testing::runEventsUntil([&answer] { return answer.has_value(); }));
    EXPECT_EQ(filters, QStringList{c.filter});
    ASSERT_TRUE(answer.has_value());
    // Asserted because std::get throws when the variant holds its other alternative.
    ASSERT_TRUE(std::holds_alternative<std::optional<QString>>(*answer));
    EXPECT_FALSE(std::get<std::optional<QString>>(*answer).has_value()) << "cancelled";
  }
  // The last row leaves Chinese texts installed for the whole process, so English is put back for
  // the tests that follow.
  applyQtTranslations(NativeDialogLanguage::english);
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace orvane::platform
