/*
 * Pins down how the file-backed settings store loads, saves and announces values, by running it
 * against real files in a temporary folder. The fixture records two side channels as a test runs:
 * the log records, and the keys the store announces as changed. A test usually prepares the file,
 * opens the store, sets values, awaits flush() and then compares the bytes on disk. Numbers of
 * writes are taken indirectly, from a counter that atomic writes share across the process, so
 * where that counter is sampled relative to open() matters.
 */
#include "core/src/settings/json_file_settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "core/src/util/atomic_file.h"
#include "core/src/util/logger.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

// The process-wide counter inside temporary names tells how many atomic writes ran.
// Counted before the store is opened where the file is read whole: the copy of it may be written
// while the opening is still awaited.
quint64 tempNameCounter() {
  // Asking for a name uses up a counter value itself, so two calls in a row differ by one even
  // when nothing was written.
  const QString name = atomicTempPathFor(QStringLiteral("/probe"));
  // The counter is the second field from the end between dashes; counting from the end keeps
  // dashes earlier in the name from shifting it.
  return name.section('-', -2, -2).toULongLong();
}

// GoogleTest builds a new fixture for each test, so the folder, the log and the announced keys
// start out empty every time.
class JsonFileStore : public ::testing::Test {
 protected:
  JsonFileStore() {
    logId_ = log_root::addHandler([this](const LogRecord& record) { log.push_back(record); });
  }
  // The handler captures this fixture, so it has to be unregistered before the members it writes
  // to are destroyed.
  ~JsonFileStore() override { log_root::removeHandler(logId_); }

  QString path() const { return dir_.filePath("settings.json"); }

  std::unique_ptr<JsonFileSettingsStore> open() {
    auto store = test::runTask(JsonFileSettingsStore::open(path()));
    // Connected only after opening has finished, so announced holds just what later setter calls
    // emit. The lambda points at the fixture, and the store must therefore not outlive it; the
    // tests keep the store in a local variable.
    QObject::connect(store.get(), &SettingsStore::changed,
                     [this](const QString& key) { announced.append(key); });
    return store;
  }

  void writeFile(const QByteArray& bytes) {
    QFile file(path());
    // A failed ASSERT leaves only this helper, not the calling test. The bytes reach the disk when
    // the QFile is destroyed on return.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QByteArray fileBytes(const QString& file) const {
    QFile in(file);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void; on failure the
    // test goes on with empty bytes.
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
    return in.readAll();
  }
  std::string settingsFile() const { return fileBytes(path()).toStdString(); }

  // Runs flush() and answers how many atomic writes happened since `since`.
  quint64 flushAndCountWrites(JsonFileSettingsStore& store, quint64 since) {
    test::runTask(store.flush());
    // The final reading takes a number too, hence the extra one. With since at 7, three writes
    // take 8, 9 and 10, this reading gives 11, and 11 - 7 - 1 is 3.
    return tempNameCounter() - since - 1;
  }

  QStringList unreadableCopies() const {
    return QDir(dir_.path()).entryList({"settings.json.unreadable-*"}, QDir::Files);
  }

  QStringList messages(LogLevel level) const {
    QStringList out;
    for (const LogRecord& record : log) {
      if (record.level == level)
        out.append(record.message);
    }
    return out;
  }

  QTemporaryDir dir_;
  QStringList announced;
  std::vector<LogRecord> log;

 private:
  int logId_ = 0;
};

TEST(SettingsFilePath, LiesInTheApplicationDataFolder) {
  EXPECT_EQ(settingsFilePathIn("/data/orvane"), "/data/orvane/settings.json");
  EXPECT_EQ(settingsFilePathIn("/data/orvane/"), "/data/orvane/settings.json");
}

// With no file there is nothing to copy at opening, so sampling the counter after open() is exact
// here. The missing file is a normal start and logs nothing.
TEST_F(JsonFileStore, MissingFileStartsEmptyAndFlushWritesAnEmptyObject) {
  auto store = open();
  EXPECT_FALSE(store->contains("lumeth.appearance"));
  const quint64 since = tempNameCounter();
  EXPECT_EQ(flushAndCountWrites(*store, since), 1u);
  EXPECT_EQ(settingsFile(), "{}");
  EXPECT_TRUE(log.empty());
}

TEST_F(JsonFileStore, LoadKeepsScalarMembersAndDropsTheRest) {
  writeFile(R"({"null": null, "list": [1, 2], "object": {"x": 1}, "flag": true,
               "count": 2, "ratio": 2.5, "whole": 3.0, "name": "s"})");
  auto store = open();
  EXPECT_FALSE(store->contains("null"));
  EXPECT_FALSE(store->contains("list"));
  EXPECT_FALSE(store->contains("object"));
  EXPECT_EQ(store->getBool("flag"), true);
  EXPECT_EQ(store->getDouble("count"), 2.0);         // an integer reads as a double ...
  EXPECT_EQ(store->getBool("count"), std::nullopt);  // ... and as nothing else
  EXPECT_EQ(store->getString("count"), std::nullopt);
  EXPECT_EQ(store->getDouble("ratio"), 2.5);
  EXPECT_EQ(store->getString("name"), QString("s"));
  EXPECT_EQ(store->getString("flag"), std::nullopt);

  // Any change makes the store write its whole map, which shows what survived loading: the null,
  // the list and the object are gone, 2 stays an integer and 3.0 keeps its mark as a double.
  store->setString("added", QString("x"));
  test::runTask(store->flush());
  EXPECT_EQ(settingsFile(),
            "{\n"
            "  \"added\": \"x\",\n"
            "  \"count\": 2,\n"
            "  \"flag\": true,\n"
            "  \"name\": \"s\",\n"
            "  \"ratio\": 2.5,\n"
            "  \"whole\": 3.0\n"
            "}");
  EXPECT_TRUE(log.empty());
}

TEST_F(JsonFileStore, WritesTheExactFileForm) {
  auto store = open();
  store->setString("lumeth.ui.language", QString("zh-Hans"));
  store->setBool("lumeth.onboarding.completed.v1", false);
  store->setDouble("lumeth.meeting.streaming-unsupported-at.v1", 1714000000.0);
  store->setDouble("lumeth.b", 0.1);
  store->setString("lumeth.a", QString("\"\u4e2d\"\n"));
  test::runTask(store->flush());
  EXPECT_EQ(settingsFile(),
            "{\n"
            "  \"lumeth.a\": \"\\\"\u4e2d\\\"\\n\",\n"
            "  \"lumeth.b\": 0.1,\n"
            "  \"lumeth.meeting.streaming-unsupported-at.v1\": 1714000000.0,\n"
            "  \"lumeth.onboarding.completed.v1\": false,\n"
            "  \"lumeth.ui.language\": \"zh-Hans\"\n"
            "}");
  // The mask strips the file type bits and leaves the permissions: reading and writing for the
  // owner, nothing for anybody else.
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // What was written loads back the same.
  auto reopened = open();
  EXPECT_EQ(reopened->getDouble("lumeth.meeting.streaming-unsupported-at.v1"), 1714000000.0);
  EXPECT_EQ(reopened->getString("lumeth.a"), QString("\"\u4e2d\"\n"));
  EXPECT_EQ(reopened->getBool("lumeth.onboarding.completed.v1"), false);
  // Its copy of the file read whole is written before the next test counts writes.
  test::runTask(reopened->flush());
}

TEST_F(JsonFileStore, OnlyRealChangesAreWrittenAndAnnounced) {
  writeFile(R"({"count": 1})");
  // Sampled before opening because the file exists and is read whole, so its copy may be written
  // while open() is still running.
  const quint64 since = tempNameCounter();
  auto store = open();
  store->setBool("a", true);
  store->setBool("a", true);                 // same value
  store->setString("absent", std::nullopt);  // removing what is not there
  store->setDouble("count", 1.0);            // an integer becoming a double is a change
  store->setBool("a", std::nullopt);         // removal
  EXPECT_EQ(announced, (QStringList{"a", "count", "a"}));
  // Three changes and the flush, and the copy of the file as it was read whole.
  EXPECT_EQ(flushAndCountWrites(*store, since), 5u);
  EXPECT_EQ(settingsFile(), "{\n  \"count\": 1.0\n}");
}

TEST_F(JsonFileStore, QuickChangesAreWrittenInOrderEndingInTheLastState) {
  auto store = open();
  const quint64 since = tempNameCounter();
  store->setString("lumeth.appearance", QString("light"));
  store->setString("lumeth.appearance", QString("dark"));
  // Reads come from memory and see the newest value before anything has been flushed.
  EXPECT_EQ(store->getString("lumeth.appearance"), QString("dark"));
  // One write for each of the two changes and one for the flush: changes in quick succession are
  // not merged.
  EXPECT_EQ(flushAndCountWrites(*store, since), 3u);
  EXPECT_EQ(announced, (QStringList{"lumeth.appearance", "lumeth.appearance"}));
  EXPECT_EQ(settingsFile(), "{\n  \"lumeth.appearance\": \"dark\"\n}");
}

TEST_F(JsonFileStore, FlushWithoutChangesRewritesOnce) {
  writeFile(R"({"b":false,"a":true})");
  const quint64 since = tempNameCounter();
  auto store = open();
  // The rewrite, after the copy of the file as it was read whole.
  EXPECT_EQ(flushAndCountWrites(*store, since), 2u);
  EXPECT_EQ(settingsFile(), "{\n  \"a\": true,\n  \"b\": false\n}");
  EXPECT_TRUE(announced.isEmpty());
}

// One kind of file content that cannot be loaded; name only labels failures in the trace.
struct UnreadableCase {
  const char* name;
  QByteArray contents;
  const char* warning;  // the load warning, up to the parser's message
};

TEST_F(JsonFileStore, UnreadableFileIsCopiedAsideBeforeItIsFirstOverwritten) {
  const std::vector<UnreadableCase> cases = {
      {"array", "[1, 2]", "settings file is not a JSON object, ignoring it"},
      {"invalid JSON", "{\"lumeth.appearance\": \"li", "settings load failed, starting empty: "},
      {"invalid UTF-8", "{\"a\": \"\xff\"}", "settings load failed, starting empty: "},
  };
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one folder and one log, so leftovers of the previous case must go or the
    // exact counts below would be wrong.
    for (const QString& copy : unreadableCopies())
      QFile::remove(dir_.filePath(copy));
    log.clear();
    writeFile(c.contents);

    auto store = open();
    EXPECT_FALSE(store->contains("a"));
    // ASSERT, since the next lines index the first message and would run past the end of an empty
    // list.
    ASSERT_EQ(messages(LogLevel::warning).size(), 1);
    EXPECT_TRUE(messages(LogLevel::warning)[0].startsWith(c.warning))
        << messages(LogLevel::warning)[0].toStdString();
    // Loading copies the file aside at once and leaves it as it is.
    EXPECT_EQ(fileBytes(path()), c.contents);
    EXPECT_EQ(unreadableCopies().size(), 1);

    store->setBool("lumeth.onboarding.completed.v1", true);
    test::runTask(store->flush());
    const QStringList copies = unreadableCopies();
    ASSERT_EQ(copies.size(), 1);
    // The suffix is a date and time down to the second, eight digits, T, six digits and Z.
    EXPECT_TRUE(QRegularExpression("^settings\\.json\\.unreadable-\\d{8}T\\d{6}Z$")
                    .match(copies[0])
                    .hasMatch())
        << copies[0].toStdString();
    EXPECT_EQ(fileBytes(dir_.filePath(copies[0])), c.contents);
    EXPECT_EQ(messages(LogLevel::severe),
              QStringList{"unreadable settings file copied aside to " + dir_.filePath(copies[0])});
    EXPECT_EQ(settingsFile(), "{\n  \"lumeth.onboarding.completed.v1\": true\n}");

    // Copied once only.
    store->setBool("lumeth.onboarding.completed.v1", false);
    test::runTask(store->flush());
    EXPECT_EQ(unreadableCopies().size(), 1);
  }
}

TEST_F(JsonFileStore, UnreadableFileThatCannotBeCopiedIsNeverOverwritten) {
  // A folder where the file should be: it can be neither read nor copied.
  ASSERT_TRUE(QDir(dir_.path()).mkpath("settings.json/keep"));
  auto store = open();
  ASSERT_EQ(messages(LogLevel::warning).size(), 1);
  EXPECT_TRUE(messages(LogLevel::warning)[0].startsWith("settings load failed, starting empty: "));

  store->setBool("a", true);
  test::runTask(store->flush());
  store->setBool("b", true);
  test::runTask(store->flush());
  const QStringList severe = messages(LogLevel::severe);
  // One message from the load, then two for each of the two rounds, as both the change and the
  // flush try to write: 1 + 2 * 2 = 5.
  ASSERT_EQ(severe.size(), 5);  // at the load, and again at every write
  for (const QString& message : severe) {
    EXPECT_TRUE(message.startsWith(
        "unreadable settings file could not be copied aside, not overwriting it: "))
        << message.toStdString();
  }
  EXPECT_TRUE(QFileInfo(dir_.filePath("settings.json/keep")).isDir());
  EXPECT_EQ(store->getBool("a"), true);  // the values stay in effect

  // Once it is gone there is nothing left to lose, and the whole map is written.
  ASSERT_TRUE(QDir(path()).removeRecursively());
  // This one change also brings a and b to disk, though their own writes were refused, because a
  // write holds the full map and not just the changed key.
  store->setBool("c", false);
  test::runTask(store->flush());
  EXPECT_EQ(settingsFile(), "{\n  \"a\": true,\n  \"b\": true,\n  \"c\": false\n}");
}

TEST_F(JsonFileStore, FailedSaveIsLoggedAndSwallowed) {
  // A plain file sits where the settings folder would have to be, so creating that folder fails on
  // every save.
  QFile blocker(dir_.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto store = test::runTask(JsonFileSettingsStore::open(dir_.filePath("blocker/settings.json")));
  store->setBool("a", true);  // never throws
  test::runTask(store->flush());
  const QStringList severe = messages(LogLevel::severe);
  // The change and the flush each attempt a save, and each failure is logged without reaching the
  // caller.
  ASSERT_EQ(severe.size(), 2);
  EXPECT_TRUE(severe[0].startsWith("settings save failed: FileIoException: create folder"))
      << severe[0].toStdString();
  EXPECT_EQ(store->getBool("a"), true);
}

// Encoding throws on a non-finite double, so one such value in the map would make every later save
// fail. The setter turns it away with a warning, without storing or announcing it.
TEST_F(JsonFileStore, NonFiniteDoubleIsRefusedSoLaterSavesStillWork) {
  auto store = open();
  store->setDouble("x", std::nan(""));
  store->setDouble("x", HUGE_VAL);
  EXPECT_FALSE(store->contains("x"));
  EXPECT_TRUE(announced.isEmpty());
  EXPECT_EQ(messages(LogLevel::warning).size(), 2);
  store->setDouble("y", 2.0);
  test::runTask(store->flush());
  EXPECT_EQ(settingsFile(), "{\n  \"y\": 2.0\n}");
}

}  // namespace
}  // namespace orvane
