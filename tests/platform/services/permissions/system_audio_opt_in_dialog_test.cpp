/*
 * Clicks through the system audio opt-in dialog, both on its own and as opened by the permission
 * service, and checks the stored answer, the resulting status and the button text. The dialog
 * writes the answer to the preferences it was given, and the service finds it there at its next
 * status call. The language tests also save a picture of each variant for people to look at.
 */
#include "platform/src/services/permissions/system_audio_opt_in_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "platform/src/services/permissions/linux_permission_service.h"
#include "platform/src/services/permissions/system_audio_opt_in.h"
#include "tests/support/platform/memory_native_preferences.h"

namespace orvane::platform {
namespace {

// Uses the build directory from the environment, or the current directory if that is unset or
// empty. The folder is created here because saving an image does not create missing directories.
QString screenshotPath(const QString& name) {
  const QString build = qEnvironmentVariable("ORVANE_BUILD_DIR");
  const QString folder =
      QDir(build.isEmpty() ? QDir::currentPath() : build).filePath(QStringLiteral("screenshots"));
  QDir().mkpath(folder);
  return QDir(folder).filePath(name);
}

struct ClickCase {
  const char* name;
  bool allow;
  SystemAudioOptIn expected;
};

class OptInClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(OptInClicks, StoreTheAnswerAndClose) {
  MemoryNativePreferences preferences;
  SystemAudioOptInDialog dialog(preferences, NativeDialogLanguage::english);
  dialog.show();
  // Set up before the click, since a spy records only signals emitted after it exists.
  QSignalSpy accepted(&dialog, &QDialog::accepted);
  QTest::mouseClick(GetParam().allow ? dialog.allowButton() : dialog.refuseButton(),
                    Qt::LeftButton);
  EXPECT_EQ(readSystemAudioOptIn(preferences), GetParam().expected);
  // Refusing is an answer too, so both buttons close the dialog through accepted() and exactly
  // once.
  EXPECT_EQ(accepted.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, OptInClicks,
                         ::testing::Values(ClickCase{"allow", true, SystemAudioOptIn::given},
                                           ClickCase{"refuse", false, SystemAudioOptIn::refused}),
                         [](const ::testing::TestParamInfo<ClickCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(OptInDialog, WithdrawingAGivenOptInDeniesTheProbe) {
  MemoryNativePreferences preferences;
  storeSystemAudioOptIn(preferences, true);
  // All readings are good, so only the stored opt-in can move the status from "authorized" to
  // "denied".
  PermissionProbes probes{[] {
                            return PulseDeviceReading{true, true, true};
                          },
                          [] { return true; }, [] { return true; }};
  LinuxPermissionService service(probes, preferences);
  EXPECT_EQ(service.status(QStringLiteral("systemAudioCapture")), QStringLiteral("authorized"));
  service.openSettings(QStringLiteral("systemAudioCapture"));
  // Stops the test before the pointer is used if no dialog was opened.
  ASSERT_NE(service.optInDialog(), nullptr);
  EXPECT_TRUE(service.optInDialog()->isVisible());
  service.openSettings(QStringLiteral("systemAudioCapture"));  // the same window again
  // The dialog is asked for again after the second openSettings(), so the click goes to the one
  // the service holds now.
  QTest::mouseClick(service.optInDialog()->refuseButton(), Qt::LeftButton);
  // The same service must notice the refusal without being rebuilt.
  EXPECT_EQ(service.status(QStringLiteral("systemAudioCapture")), QStringLiteral("denied"));
}

struct LanguageCase {
  const char* name;
  NativeDialogLanguage language;
  const char* allowText;
  // The answer stored before the dialog is built; it changes the picture's starting point but not
  // the expected button text.
  SystemAudioOptIn state;
};

class OptInLanguages : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(OptInLanguages, TextsAndScreenshot) {
  MemoryNativePreferences preferences;
  // The store function takes only yes or no, so undecided means leaving the preferences empty.
  if (GetParam().state != SystemAudioOptIn::undecided)
    storeSystemAudioOptIn(preferences, GetParam().state == SystemAudioOptIn::given);
  SystemAudioOptInDialog dialog(preferences, GetParam().language);
  dialog.show();
  // Fits the window to its texts, whose length depends on the language, before the picture is
  // taken.
  dialog.adjustSize();
  EXPECT_EQ(dialog.allowButton()->text(), QString::fromUtf8(GetParam().allowText));
  const QImage image = dialog.grab().toImage();
  // Also fails if the folder cannot be written. The row's name keeps its hyphens here, as in
  // system-audio-opt-in-en-given.png.
  EXPECT_TRUE(image.save(screenshotPath(
      QStringLiteral("system-audio-opt-in-%1.png").arg(QString::fromLatin1(GetParam().name)))));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, OptInLanguages,
    ::testing::Values(LanguageCase{"en-undecided", NativeDialogLanguage::english, "Allow",
                                   SystemAudioOptIn::undecided},
                      LanguageCase{"en-given", NativeDialogLanguage::english, "Allow",
                                   SystemAudioOptIn::given},
                      LanguageCase{"zh-undecided", NativeDialogLanguage::simplifiedChinese, "允许",
                                   SystemAudioOptIn::undecided},
                      LanguageCase{"zh-refused", NativeDialogLanguage::simplifiedChinese, "允许",
                                   SystemAudioOptIn::refused}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) {
      std::string name = info.param.name;
      // gtest does not accept hyphens in test names, so "en-given" becomes "en_given" there while
      // the file name keeps the original.
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

// The dialog the service opens speaks the interface language stored in the preferences the
// application's "setNativeUiLanguage" writes; whatever the system locale says.
struct StoredLanguageCase {
  const char* name;
  const char* stored;
  const char* allowText;
};

class OptInStoredLanguage : public ::testing::TestWithParam<StoredLanguageCase> {};

TEST_P(OptInStoredLanguage, TheServiceOpensTheDialogInIt) {
  MemoryNativePreferences preferences;
  // Stored as a list holding one language tag, and before the service opens the dialog, which must
  // then choose its texts by it.
  preferences.setValue(QString::fromLatin1(kInterfaceLanguagesKey),
                       engine::EncodableList{QString::fromLatin1(GetParam().stored)});
  PermissionProbes probes{[] {
                            return PulseDeviceReading{true, true, true};
                          },
                          [] { return true; }, [] { return true; }};
  LinuxPermissionService service(probes, preferences);
  service.openSettings(QStringLiteral("systemAudioCapture"));
  ASSERT_NE(service.optInDialog(), nullptr);
  // The button text stands for the language of the whole dialog: "zh-Hans" must give the Chinese
  // label and "en" the English one.
  EXPECT_EQ(service.optInDialog()->allowButton()->text(), QString::fromUtf8(GetParam().allowText));
}

INSTANTIATE_TEST_SUITE_P(Stored, OptInStoredLanguage,
                         ::testing::Values(StoredLanguageCase{"chinese", "zh-Hans", "允许"},
                                           StoredLanguageCase{"english", "en", "Allow"}),
                         [](const ::testing::TestParamInfo<StoredLanguageCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orvane::platform
