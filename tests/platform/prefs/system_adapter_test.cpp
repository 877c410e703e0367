/*
 * Checks the system side of the platform: reading the build configuration, preparing the
 * application's folders, describing the computer, and the actions that open links, save text and
 * reveal files. Tables of rows drive the parsing and refusal rules, each row naming its input and
 * the expected outcome. The actions run through OrvaneSystemAdapter with replaced handlers, so no
 * real desktop is asked and the tests can see what would have been passed on. The folder tests
 * work on real directories below a temporary home, and the reveal tests use a private session bus,
 * with the event loop run until the answer arrives.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "core/src/util/file_io_exception.h"
#include "platform/src/app/orvane_build_config.h"
#include "platform/src/app/orvane_paths.h"
#include "platform/src/services/system/orvane_system_adapter.h"
#include "tests/support/event_loop.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/qt_printers.h"
#include "tests/support/required_service.h"

namespace orvane::platform {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;

// ---- build configuration ----

struct ReadingRow {
  const char* name;
  // Having no information at all is a separate case from a map that lacks the keys; both must give
  // a usable configuration.
  std::optional<EncodableMap> information;
  EncodableMap expected;
};

void PrintTo(const ReadingRow& row, std::ostream* out) {
  *out << row.name;
}

class BuildConfigReading : public ::testing::TestWithParam<ReadingRow> {};

TEST_P(BuildConfigReading, ReadsTheInformationKeys) {
  EXPECT_EQ(OrvaneBuildConfig::parse(GetParam().information).wire(), GetParam().expected);
}

// Builds the expected map through OrvaneBuildConfig and its wire form, so the rows compare field
// values and do not spell out the wire keys. Telemetry left out stays absent, which is not the
// same as empty text.
EncodableMap config(const QString& api, bool release, const QString& version = {},
                    const QString& build = {}, std::optional<QString> telemetry = {}) {
  OrvaneBuildConfig value;
  value.apiBaseUrl = api;
  value.releaseBuild = release;
  value.appVersion = version;
  value.buildNumber = build;
  value.telemetryBaseUrl = std::move(telemetry);
  return value.wire();
}

// Texts lose the blanks around them, and the number 42 becomes "42", while a list counts as empty
// text. The release flag accepts " YES " despite the capitals and blanks, but the word "on" is
// false. A blank API address becomes empty text, whereas a blank telemetry address is absent
// altogether.
INSTANTIATE_TEST_SUITE_P(
    Rows, BuildConfigReading,
    ::testing::Values(
        ReadingRow{"no_information", std::nullopt, config("", false)},
        ReadingRow{"trimmed_texts",
                   EncodableMap{{"LumethAPIBaseURL", "  https://api.example\n"},
                                {"CFBundleShortVersionString", "\t1.2.3 "}},
                   config("https://api.example", false, "1.2.3")},
        ReadingRow{"yes_in_capitals_with_blanks", EncodableMap{{"LumethReleaseBuild", " YES "}},
                   config("", true)},
        ReadingRow{"word_on_is_false", EncodableMap{{"LumethReleaseBuild", "on"}},
                   config("", false)},
        ReadingRow{"number_zero_is_false", EncodableMap{{"LumethReleaseBuild", 0}},
                   config("", false)},
        ReadingRow{"bool_true", EncodableMap{{"LumethReleaseBuild", true}}, config("", true)},
        ReadingRow{"build_number_as_number", EncodableMap{{"CFBundleVersion", 42}},
                   config("", false, "", "42")},
        ReadingRow{"blank_telemetry_is_absent", EncodableMap{{"LumethTelemetryBaseURL", "  "}},
                   config("", false)},
        ReadingRow{"telemetry_present",
                   EncodableMap{{"LumethTelemetryBaseURL", " https://t.example "}},
                   config("", false, "", "", QString("https://t.example"))},
        ReadingRow{"list_is_empty_text",
                   EncodableMap{{"LumethAPIBaseURL", engine::EncodableList{}}}, config("", false)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- application folders ----

class AppFolders : public ::testing::Test {
 protected:
  // Both roots lie below the temporary home, and neither exists until a test or the code under
  // test creates it.
  OrvaneFolderRoots roots() const { return {home.filePath("data"), home.filePath("runtime")}; }
  // Uses lstat, so a link is measured itself and not its target. The mask keeps the setuid, setgid
  // and sticky bits beside the permissions. If the call fails, the zeroed struct gives mode 0,
  // which matches no expected mode.
  static mode_t modeOf(const QString& path) {
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
  }
  QTemporaryDir home;
};

TEST_F(AppFolders, CreatesTheFoldersPrivateAndAnswersCanonicalPaths) {
  ASSERT_TRUE(QDir().mkpath(home.filePath("elsewhere/Lumeth")));
  ASSERT_TRUE(QDir().mkpath(home.filePath("data")));
  // Under the data root a link is accepted and followed, unlike under the runtime root, where the
  // rules further down refuse one.
  ASSERT_TRUE(QFile::link(home.filePath("elsewhere/Lumeth"), home.filePath("data/Lumeth")));

  const OrvanePaths paths = OrvanePaths::ensure(OrvanePathLayout::shipping(), roots());
  // The temporary folder may itself be reached through a link, so the expected paths start from
  // its canonical form.
  const QString canonicalHome = QFileInfo(home.path()).canonicalFilePath();
  EXPECT_EQ(paths.appDataDir, canonicalHome + "/elsewhere/Lumeth");  // the link's target
  EXPECT_EQ(paths.recordingsDir, canonicalHome + "/data/Orvane/Recordings");
  EXPECT_EQ(paths.collectionTempDir, canonicalHome + "/runtime/LumethCollection");
  EXPECT_EQ(paths.meetingUploadTempDir, canonicalHome + "/runtime/LumethMeetingUpload");
  // The runtime root is checked too: it did not exist before, so ensure must have made it private
  // as well. The data folders made by this test are left out, because their modes are not ensure's
  // doing.
  for (const QString& folder : {paths.recordingsDir, paths.collectionTempDir,
                                paths.meetingUploadTempDir, home.filePath("runtime")})
    EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();

  // Asked again after a folder was removed: it is there again, at the same place.
  ASSERT_TRUE(QDir(paths.collectionTempDir).removeRecursively());
  EXPECT_EQ(OrvanePaths::ensure(OrvanePathLayout::shipping(), roots()), paths);
}

TEST_F(AppFolders, DevelopmentHostsUseTheirOwnNames) {
  const OrvanePaths paths = OrvanePaths::ensure(OrvanePathLayout::devHost(), roots());
  // Only the endings are compared, as this test is about the names and not about how the home path
  // is resolved.
  EXPECT_TRUE(paths.appDataDir.endsWith("/data/OrvaneLab"));
  EXPECT_TRUE(paths.recordingsDir.endsWith("/data/OrvaneLab/Recordings"));
  EXPECT_TRUE(paths.collectionTempDir.endsWith("/runtime/OrvaneLabCollectionUploads"));
  EXPECT_TRUE(paths.meetingUploadTempDir.endsWith("/runtime/OrvaneLabMeetingUploads"));
}

// Gives the folder to another user; false where this process may not (not root).
bool giveAway(const QString& path) {
  constexpr uid_t kNobody = 65534;
  // Acts on the entry itself and does not follow a link.
  return ::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

// Sets the exact mode with chmod, because the mode of a newly made folder is also cut by the
// umask. A failed assertion here returns from this helper only; the test is marked as failed but
// its caller goes on.
void setMode(const QString& path, mode_t mode) {
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// A private base and its collection folder as they may be found at a start, and whether the
// folders are then given out (an empty refusal) or which refusal the start meets.
struct FolderRow {
  const char* name;
  // Changes the home after an empty runtime folder with mode 0700 has been made in it.
  std::function<void(const QDir& home)> prepare;
  // A part of the expected error message; empty means the folders must be given out.
  const char* refusal;
  // The refused folder (below the home) and the reason the error's details give the
  // application, which tells the person.
  const char* folder = "";
  // The fixed word that the application receives in the details, separate from the readable
  // message above.
  const char* reason = "";
};

void PrintTo(const FolderRow& row, std::ostream* out) {
  *out << row.name;
}

// AppFolders is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class AppFolderRules : public AppFolders, public ::testing::WithParamInterface<FolderRow> {};

TEST_P(AppFolderRules, KeepTheFoldersPrivateUnderAnyBaseOfTheUsers) {
  const QDir folder(home.path());
  ASSERT_TRUE(folder.mkpath("runtime"));
  // Starts each row from a base that passes, so whatever is refused comes from the row's own
  // change.
  setMode(folder.filePath("runtime"), 0700);
  GetParam().prepare(folder);
  // GTEST_SKIP inside prepare leaves just that lambda, so the test has to notice the skip and stop
  // itself.
  if (::testing::Test::IsSkipped())
    return;

  const QString refusal = QString::fromUtf8(GetParam().refusal);
  if (refusal.isEmpty()) {
    const OrvanePaths paths = OrvanePaths::ensure(OrvanePathLayout::shipping(), roots());
    // Even where the base is open to the group, the application's own folders below it must be
    // closed to everyone else.
    for (const QString& own : {paths.collectionTempDir, paths.meetingUploadTempDir})
      EXPECT_EQ(modeOf(own), 0700u) << own.toStdString();
    return;
  }
  // A refusal reaches the channel as "io_failed", naming what was wrong.
  OrvaneSystemAdapter adapter(QString("com.dravik.kolvar"), std::nullopt, roots());
  try {
    adapter.appPaths();
    FAIL() << "the folders were given out";
  } catch (...) {
    // Wraps whatever was thrown the way the channel does, with io_failed as the code to use, so
    // that the test sees the error in the form the application gets.
    const OrvaneChannelError error =
        OrvaneChannelError::wrap(std::current_exception(), QString(channel_code::ioFailed));
    EXPECT_EQ(error.code(), QString(channel_code::ioFailed));
    EXPECT_TRUE(error.message().contains(refusal)) << error.message().toStdString();
    const EncodableMap details = error.details();
    // The details carry the full path of the refused folder, which is the base itself in some rows
    // and a folder inside it in others.
    EXPECT_EQ(details.value("folder"),
              EncodableValue(folder.filePath(QString::fromUtf8(GetParam().folder))));
    EXPECT_EQ(details.value("refusal"), EncodableValue(QString::fromUtf8(GetParam().reason)));
    EXPECT_TRUE(details.contains("platformCode"));
  }
}

// Mode 0775 gives the group write access to the base but not everyone else. It stands alone as an
// accepted row and also prepares the base for rows that are refused for another reason.
void groupWritable(const QDir& home) {
  setMode(home.filePath("runtime"), 0775);
}

// The base may be looser than the folders in it: 0775 passes for the base, while 0770 on the
// application's own folder is refused. A base of 0777 is refused, but 01777 passes, because the
// sticky bit keeps other users from removing or renaming entries that are not theirs. A missing
// base is simply created.
INSTANTIATE_TEST_SUITE_P(
    Rows, AppFolderRules,
    ::testing::Values(
        // umask 002 with a group of the user's own, ~/.cache as the base.
        FolderRow{"group_writable_base", groupWritable, ""},
        FolderRow{"base_writable_by_others_with_the_sticky_bit",
                  [](const QDir& home) { setMode(home.filePath("runtime"), 01777); }, ""},
        FolderRow{"missing_base_is_made",
                  [](const QDir& home) { ASSERT_TRUE(home.rmdir("runtime")); }, ""},
        FolderRow{"base_writable_by_others",
                  [](const QDir& home) { setMode(home.filePath("runtime"), 0777); },
                  "folder writable by others", "runtime", "writableByOthers"},
        FolderRow{"base_is_a_link",
                  [](const QDir& home) {
                    // The real folder keeps its mode of 0700 under the new name, so being a link
                    // is the only thing wrong with the base.
                    ASSERT_TRUE(
                        QDir().rename(home.filePath("runtime"), home.filePath("elsewhere")));
                    ASSERT_TRUE(QFile::link(home.filePath("elsewhere"), home.filePath("runtime")));
                  },
                  "not a real folder", "runtime", "notAFolder"},
        FolderRow{"base_of_another_user",
                  [](const QDir& home) {
                    if (!giveAway(home.filePath("runtime")))
                      GTEST_SKIP() << "only root can give a folder away";
                  },
                  "folder owned by another user", "runtime", "ownedByAnotherUser"},
        FolderRow{"planted_link_under_a_group_writable_base",
                  [](const QDir& home) {
                    groupWritable(home);
                    ASSERT_TRUE(home.mkpath("attacker"));
                    // The link stands where the collection folder belongs and leads to an ordinary
                    // folder. It must be refused for being a link, not followed.
                    ASSERT_TRUE(QFile::link(home.filePath("attacker"),
                                            home.filePath("runtime/LumethCollection")));
                  },
                  "not a real folder", "runtime/LumethCollection", "notAFolder"},
        FolderRow{"group_writable_own_folder",
                  [](const QDir& home) {
                    ASSERT_TRUE(home.mkpath("runtime/LumethCollection"));
                    setMode(home.filePath("runtime/LumethCollection"), 0770);
                  },
                  "folder writable by group or others", "runtime/LumethCollection",
                  "writableByOthers"},
        FolderRow{"own_folder_of_another_user",
                  [](const QDir& home) {
                    groupWritable(home);
                    ASSERT_TRUE(home.mkpath("runtime/LumethMeetingUpload"));
                    // The mode is already right, so the owner alone is left as the reason for the
                    // refusal.
                    setMode(home.filePath("runtime/LumethMeetingUpload"), 0700);
                    if (!giveAway(home.filePath("runtime/LumethMeetingUpload")))
                      GTEST_SKIP() << "only root can give a folder away";
                  },
                  "folder owned by another user", "runtime/LumethMeetingUpload",
                  "ownedByAnotherUser"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- system information ----

TEST(SystemInfo, DescribesTheComputerWithFallbacks) {
  QTemporaryDir folder;
  // Neither this file nor the product name exists at first, so the first answer consists of
  // fallbacks.
  const QString machineInfo = folder.filePath("machine-info");
  SystemSources sources;
  sources.machineInfoPath = machineInfo;
  sources.productNamePath = folder.filePath("product_name");
  QString hostName = "box";
  // Captured by reference, so that clearing the variable later changes what the adapter is told.
  sources.hostName = [&hostName] { return hostName; };
  sources.launchModifierHeld = [] { return true; };
  OrvaneSystemAdapter adapter(std::nullopt, std::nullopt, {}, {}, sources);

  EncodableMap info = adapter.systemInfo();
  EXPECT_EQ(info.value("platform"), EncodableValue("linux"));
  EXPECT_EQ(info.value("displayName"), EncodableValue("box"));
  // An unreadable product name gives empty text, not an error.
  EXPECT_EQ(info.value("hardwareModel"), EncodableValue(""));
  EXPECT_EQ(info.value("launchModifierHeld"), EncodableValue(true));
  EXPECT_EQ(info.value("hostKind"), EncodableValue("devHost"));

  QFile file(machineInfo);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The line before the wanted one has to be skipped. In the file the inner quotes are escaped
  // with backslashes; the expected name has lost the outer quotes and the backslashes but keeps
  // the inner quotes.
  file.write("CHASSIS=laptop\nPRETTY_HOSTNAME=\"Ada's \\\"Book\\\"\"\n");
  file.close();
  QFile product(sources.productNamePath);
  ASSERT_TRUE(product.open(QIODevice::WriteOnly));
  product.write("  ThinkPad X1\n");
  product.close();
  // The same adapter answers differently now, so the files are read at each call and not once at
  // construction.
  info = adapter.systemInfo();
  EXPECT_EQ(info.value("displayName"), EncodableValue("Ada's \"Book\""));
  EXPECT_EQ(info.value("hardwareModel"), EncodableValue("ThinkPad X1"));

  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // An empty pretty name counts as none, and with the host name cleared as well the last fallback,
  // "Linux", is left.
  file.write("PRETTY_HOSTNAME=\n");
  file.close();
  hostName.clear();
  EXPECT_EQ(adapter.systemInfo().value("displayName"), EncodableValue("Linux"));
}

// ---- actions ----

struct OpenUrlRow {
  const char* name;
  QString text;
};

void PrintTo(const OpenUrlRow& row, std::ostream* out) {
  *out << row.name;
}

class OpenUrlRefusals : public ::testing::TestWithParam<OpenUrlRow> {};

// The address must be judged before it is handed on: the handler would accept everything, yet its
// counter has to stay at 0.
TEST_P(OpenUrlRefusals, AreRefusedBeforeAnyHandlerIsAsked) {
  int asked = 0;
  SystemActions actions;
  // Counts the call and returns true in one expression, since the count is at least 1 after the
  // increment.
  actions.openUrl = [&asked](const QUrl&) { return ++asked > 0; };
  OrvaneSystemAdapter adapter(std::nullopt, std::nullopt, {}, actions);
  try {
    adapter.openUrl(GetParam().text);
    FAIL() << "opened";
  } catch (const OrvaneChannelError& error) {
    EXPECT_EQ(error.code(), QString(channel_code::invalidArgument));
    EXPECT_EQ(error.message(), "not a URL: " + GetParam().text);
  }
  EXPECT_EQ(asked, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, OpenUrlRefusals,
                         ::testing::Values(OpenUrlRow{"no_scheme", "example.com/page"},
                                           OpenUrlRow{"file_scheme", "file:///etc/passwd"},
                                           OpenUrlRow{"custom_scheme", "steam://run/1"},
                                           OpenUrlRow{"javascript", "javascript:alert(1)"},
                                           OpenUrlRow{"no_host", "https:///path"},
                                           OpenUrlRow{"relative", "/relative/path"},
                                           OpenUrlRow{"space_in_host", "https://exa mple.com"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpenUrl, HandsWebAddressesToTheDesktopAndReportsAMissingHandler) {
  QList<QUrl> opened;
  bool handled = true;
  SystemActions actions;
  // Reads the flag by reference, so the same adapter first meets a handler that accepts and then
  // one that declines.
  actions.openUrl = [&](const QUrl& url) {
    opened << url;
    return handled;
  };
  OrvaneSystemAdapter adapter(std::nullopt, std::nullopt, {}, actions);
  // Schemes are compared without regard to case, so capitals must not cause a refusal.
  adapter.openUrl("HTTPS://example.com/a?b=c");
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.front().host(), "example.com");
  // The address is valid this time, so the error is io_failed for the missing handler and not
  // invalid_argument for the text.
  handled = false;
  try {
    adapter.openUrl("http://example.com");
    FAIL() << "no refusal";
  } catch (const OrvaneChannelError& error) {
    EXPECT_EQ(error.code(), QString(channel_code::ioFailed));
    EXPECT_EQ(error.message(), "no handler for http://example.com");
  }
}

struct FileNameRow {
  const char* name;
  QString suggested;
  QString shown;
};

void PrintTo(const FileNameRow& row, std::ostream* out) {
  *out << row.name;
}

// The suggested name is only a proposal for the dialog, so it is cut down to a bare file name and
// never refused.
class SaveDialogFileName : public ::testing::TestWithParam<FileNameRow> {};

TEST_P(SaveDialogFileName, KeepsOnlyAPlainName) {
  EXPECT_EQ(OrvaneSystemAdapter::saveDialogFileName(GetParam().suggested), GetParam().shown);
}

// Only what follows the last slash or backslash is kept, so "..\..\x.txt" becomes "x.txt". Control
// characters are dropped without a replacement: a, newline, b, tab, c, NUL, d.txt gives
// "abcd.txt". The NUL is joined on as a QChar because it would end a plain literal. Where no
// usable name is left, as with "///" or "..", the name is "transcript.txt".
INSTANTIATE_TEST_SUITE_P(
    Rows, SaveDialogFileName,
    ::testing::Values(FileNameRow{"plain", "Meeting notes.txt", "Meeting notes.txt"},
                      FileNameRow{"path", "../../.ssh/authorized_keys", "authorized_keys"},
                      FileNameRow{"backslashes", "..\\..\\x.txt", "x.txt"},
                      FileNameRow{"controls", QString("a\nb\tc") + QChar(0) + "d.txt", "abcd.txt"},
                      FileNameRow{"only_separators", "///", "transcript.txt"},
                      FileNameRow{"dot_dot", "..", "transcript.txt"},
                      FileNameRow{"empty", "", "transcript.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

class SaveTextFile : public ::testing::Test {
 protected:
  // Runs one save with a dialog that answers at once with the chosen path, or with none for a
  // cancel, and returns the outcome. The name offered to the dialog is kept in shown for the tests
  // to check.
  Outcome<std::optional<QString>> save(const std::optional<QString>& chosen, const QString& text) {
    SystemActions actions;
    actions.saveDialog = [this, chosen](const QString& fileName) {
      shown = fileName;
      return chosen;
    };
    OrvaneSystemAdapter adapter(std::nullopt, std::nullopt, {}, actions);
    // The outer optional tells whether an answer has come. A cancel is an answer too, although the
    // path inside it is empty.
    std::optional<Outcome<std::optional<QString>>> answer;
    adapter.saveTextFile("notes/today.txt", text, [&answer](auto outcome) { answer = outcome; });
    // The adapter is a local variable, so the loop has to run here, before it goes out of scope.
    EXPECT_TRUE(testing::runEventsUntil([&answer] { return answer.has_value(); }));
    // Without an answer the expectation above has already failed; the empty path merely gives the
    // caller something to examine.
    return answer.value_or(std::optional<QString>());
  }
  static QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir folder;
  QString shown;
};

TEST_F(SaveTextFile, ACancelAnswersNoPath) {
  const auto outcome = save(std::nullopt, "x");
  // A cancel is a successful outcome without a path, not an error.
  ASSERT_TRUE(std::holds_alternative<std::optional<QString>>(outcome));
  EXPECT_FALSE(std::get<std::optional<QString>>(outcome).has_value());
  // The suggestion was "notes/today.txt", so the folder part was removed before the dialog saw it.
  EXPECT_EQ(shown, "today.txt");
}

TEST_F(SaveTextFile, WritesWhereTheUserChose) {
  const QString chosen = folder.filePath("elsewhere.txt");
  const auto outcome = save(chosen, "你好\n");
  ASSERT_TRUE(std::holds_alternative<std::optional<QString>>(outcome));
  EXPECT_EQ(std::get<std::optional<QString>>(outcome), chosen);
  // Compared as bytes: the two characters take three bytes each in UTF-8, which makes seven with
  // the newline, and nothing such as a byte order mark may be added.
  EXPECT_EQ(contents(chosen), QString("你好\n").toUtf8());
}

TEST_F(SaveTextFile, AFailedWriteLeavesTheOldFileInPlace) {
  // A name so long that the temporary file beside it cannot be created.
  const QString chosen = folder.filePath(QString(240, 'n') + ".txt");
  QFile old(chosen);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  const auto outcome = save(chosen, "new");
  ASSERT_TRUE(std::holds_alternative<OrvaneChannelError>(outcome));
  const auto& error = std::get<OrvaneChannelError>(outcome);
  EXPECT_EQ(error.code(), QString(channel_code::ioFailed));
  // Only the beginning is fixed; the text after the colon is the cause.
  EXPECT_TRUE(error.message().startsWith("could not write " + chosen + ": "));
  // Writing straight into the chosen file would already have emptied it; going through a temporary
  // file keeps the old text when the save fails.
  EXPECT_EQ(contents(chosen), QByteArray("old"));
}

// ---- reveal ----

// The file manager's reveal service, on a connection of its own to the test's bus.
class FakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  // Collects the items of each call that arrives, so a test can wait for it to fill.
  QStringList shown;

 public slots:
  // D-Bus finds the slot by its name and parameter types, so the unused second text must stay in
  // the signature.
  void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

// Each test has a bus of its own: tests run in parallel, and one of them offers the file
// manager's service that another expects to be missing.
class Reveal : public ::testing::Test {
 protected:
  void SetUp() override { ORVANE_REQUIRE_SERVICE(bus.running(), bus.failure().toStdString()); }
  void TearDown() override {
    // Qt keeps a connection under its name until it is disconnected. The tests reuse the same
    // names on different buses, so a leftover would be handed to the next test in this process.
    for (const QString& name : connections)
      QDBusConnection::disconnectFromBus(name);
  }
  // A connection of its own to the test's bus.
  QDBusConnection connect(const QString& name) {
    // Remembered for TearDown, which disconnects by name.
    connections << name;
    return QDBusConnection::connectToBus(QString::fromUtf8(bus.address()), name);
  }
  // Gives the adapter a connection separate from the fake service's, so a call between them really
  // crosses the bus.
  SystemActions actionsOnTheBus() {
    SystemActions actions;
    actions.bus = connect(QStringLiteral("reveal-adapter"));
    return actions;
  }

  testing::PrivateSessionBus bus;
  QStringList connections;
  QTemporaryDir folder;
};

TEST_F(Reveal, AsksTheFileManagerToShowTheItem) {
  QDBusConnection service = connect(QStringLiteral("fake-file-manager"));
  FakeFileManager manager;
  // The object is registered before the service name, so that anyone who sees the name also finds
  // the object.
  ASSERT_TRUE(service.registerObject("/org/freedesktop/FileManager1", &manager,
                                     QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));
  const QString item = folder.filePath("a file.txt");
  // The item has to exist, since a missing path is refused before anyone is asked.
  QFile(item).open(QIODevice::WriteOnly);

  int folderOpened = 0;
  SystemActions actions = actionsOnTheBus();
  actions.openUrl = [&folderOpened](const QUrl&) { return ++folderOpened > 0; };
  OrvaneSystemAdapter adapter(std::nullopt, std::nullopt, {}, actions);
  adapter.reveal(item);
  ASSERT_TRUE(testing::runEventsUntil([&] { return !manager.shown.isEmpty(); }));
  EXPECT_EQ(manager.shown, QStringList({QUrl::fromLocalFile(item).toString()}));
  // The folder is only a fallback: once the file manager has been asked successfully, it must not
  // be opened as well.
  EXPECT_EQ(folderOpened, 0);
}

TEST_F(Reveal, OpensTheFolderWhenNoFileManagerAnswers) {
  SystemActions actions = actionsOnTheBus();
  // The premise of the test: if someone on this bus offered the service, the fallback would not be
  // reached.
  ASSERT_FALSE(actions.bus.interface()->isServiceRegistered("org.freedesktop.FileManager1"));
  const QString item = folder.filePath("x.txt");
  QFile(item).open(QIODevice::WriteOnly);
  QList<QUrl> opened;
  actions.openUrl = [&opened](const QUrl& url) {
    opened << url;
    return true;
  };
  OrvaneSystemAdapter adapter(std::nullopt, std::nullopt, {}, actions);
  adapter.reveal(item);
  ASSERT_TRUE(testing::runEventsUntil([&] { return !opened.isEmpty(); }));
  // The fallback opens the folder that holds the item, not the item itself, which would start
  // whatever program handles the file.
  EXPECT_EQ(opened.front(), QUrl::fromLocalFile(QFileInfo(item).absolutePath()));
}

TEST_F(Reveal, AMissingPathIsRefused) {
  // No actions are replaced here, as the refusal has to come before any of them is needed.
  OrvaneSystemAdapter adapter(std::nullopt, std::nullopt, {});
  const QString missing = folder.filePath("gone.txt");
  try {
    adapter.reveal(missing);
    FAIL() << "no refusal";
  } catch (const OrvaneChannelError& error) {
    EXPECT_EQ(error.code(), QString(channel_code::ioFailed));
    EXPECT_EQ(error.message(), "path does not exist: " + missing);
  }
}

}  // namespace
}  // namespace orvane::platform

#include "system_adapter_test.moc"
