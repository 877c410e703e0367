/*
 * Tests the JSON preferences store against real files in a temporary folder. Changes go to memory
 * at once and reach the file after a delay, on synchronize or when the store is destroyed; a fake
 * scheduler lets the tests decide when that delay passes. Edits made from outside are merged with
 * changes not yet written. Text that cannot be parsed is copied aside before a rewrite, and the
 * rewrite fails if that copy cannot be made.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "core/src/util/atomic_file.h"
#include "platform/src/os/freedesktop/json_file_native_preferences.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

class NativePreferencesFile : public ::testing::Test {
 protected:
  // Every call builds a new store on the same path, so opening again after the first store is
  // written stands for a restart of the application.
  std::unique_ptr<JsonFileNativePreferences> open() {
    return std::make_unique<JsonFileNativePreferences>(path(), scheduler);
  }
  QString path() const { return folder.filePath("com.dravik.kolvar.json"); }
  // Gives empty bytes for a file that cannot be opened as well as for an empty one, so it can be
  // polled before the file exists.
  QByteArray fileBytes() const {
    QFile file(path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Replaces the file as another program would: a new file renamed over it.
  void editFromOutside(const QByteArray& bytes) const { atomicWriteBytesNow(path(), bytes); }
  QStringList asideCopies() const {
    return QDir(folder.path()).entryList({"*.unreadable-*"}, QDir::Files);
  }

  QTemporaryDir folder;
  // Shared by the stores of a test. Its time moves only through advance(), so a delayed write
  // never starts by chance.
  std::shared_ptr<test::FakeScheduler> scheduler = std::make_shared<test::FakeScheduler>();
};

struct KindRow {
  const char* name;
  EncodableValue value;
};

void PrintTo(const KindRow& row, std::ostream* out) {
  *out << row.name;
}

class ValueKinds : public NativePreferencesFile, public ::testing::WithParamInterface<KindRow> {};

TEST_P(ValueKinds, SurviveARestartWithTheirKind) {
  const EncodableValue& value = GetParam().value;
  {
    // Neither synchronize nor advance is called, so the value reaches the file when the store is
    // destroyed at the end of this block.
    auto store = open();
    store->setValue("key", value);
  }
  auto reopened = open();
  const std::optional<EncodableValue> read = reopened->value("key");
  ASSERT_TRUE(read.has_value());
  // The index is the kind held by the variant: a stored 2.0 has to come back as a double and not
  // as the integer 2.
  EXPECT_EQ(read->index(), value.index());
  EXPECT_EQ(*read, value);
}

// The large integer is 2^53 + 1, which a double cannot hold; read through one it would come back
// as 9007199254740992. The map lists "z" before "a", so sorting its keys would be noticed.
INSTANTIATE_TEST_SUITE_P(
    Rows, ValueKinds,
    ::testing::Values(KindRow{"bool_false", false}, KindRow{"integer", std::int64_t{-42}},
                      KindRow{"whole_double", 2.0}, KindRow{"double", 0.1},
                      KindRow{"large_integer", std::int64_t{9007199254740993}},
                      KindRow{"string", "zh-Hans 中文 \"quoted\""}, KindRow{"empty_string", ""},
                      KindRow{"list", EncodableList{1, 2.5, "x", true}},
                      KindRow{"map_keeps_order", EncodableMap{{"z", 1}, {"a", EncodableList{}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NativePreferencesFile, ABurstOfChangesIsOneWriteAfterTheDelay) {
  auto store = open();
  int notices = 0;
  QObject::connect(store.get(), &NativePreferences::changed, [&notices] { ++notices; });
  store->setValue("a", 1);
  store->setValue("b", true);
  store->remove("a");
  store->remove("missing");  // nothing stored: no notice
  // Setting a, setting b and removing a give one notice each.
  EXPECT_EQ(notices, 3);
  EXPECT_FALSE(QFile::exists(path()));

  scheduler->advance(JsonFileNativePreferences::kWriteDelay);
  // The write flushes off the main thread and lands a moment later.
  EXPECT_TRUE(orvane::testing::runEventsUntil([&] {
    // Only b is left, since a was set and removed again before the write. The comparison is exact,
    // with the two-space indent and the final newline.
    return fileBytes() == QByteArray("{\n  \"b\": true\n}\n");
  })) << fileBytes().toStdString();
  EXPECT_EQ(scheduler->pendingCount(), 0u);
}

TEST_F(NativePreferencesFile, SynchronizeWritesAtOnce) {
  auto store = open();
  store->setValue("k", "v");
  EXPECT_TRUE(store->synchronize());
  EXPECT_TRUE(fileBytes().contains("\"k\": \"v\""));
  // The direct write also leaves no delayed write behind for the same change.
  EXPECT_EQ(scheduler->pendingCount(), 0u);
}

TEST_F(NativePreferencesFile, RefusesNumbersJsonCannotHold) {
  auto store = open();
  store->setValue("k", std::numeric_limits<double>::quiet_NaN());
  // A number JSON has no form for is refused inside a list too, and with it the whole list.
  store->setValue("k", EncodableList{std::numeric_limits<double>::infinity()});
  EXPECT_FALSE(store->value("k").has_value());
  // The refused values were never stored, so they cannot make a later write fail.
  EXPECT_TRUE(store->synchronize());
}

TEST_F(NativePreferencesFile, TakesOverAnEditFromOutsideButKeepsItsUnwrittenChanges) {
  auto store = open();
  store->setValue("kept", "mine");
  store->setValue("edited", "old");
  ASSERT_TRUE(store->synchronize());
  store->setValue("kept", "newer");  // not written yet
  int notices = 0;
  QObject::connect(store.get(), &NativePreferences::changed, [&notices] { ++notices; });

  editFromOutside(R"({"edited": "theirs", "kept": "theirs", "added": 3})");
  // Only the outside text has "added", so its arrival shows that the edit has been taken over.
  ASSERT_TRUE(testing::runEventsUntil([&] { return store->value("added").has_value(); }));
  // One notice covers the whole edit, though both "edited" and "added" changed.
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(store->value("edited"), EncodableValue("theirs"));
  EXPECT_EQ(store->value("kept"), EncodableValue("newer"));
  EXPECT_EQ(store->value("added"), EncodableValue(3));

  // This write joins both sides: the reopened store finds "newer" from memory and "theirs" from
  // the outside edit.
  ASSERT_TRUE(store->synchronize());
  auto reopened = open();
  EXPECT_EQ(reopened->value("kept"), EncodableValue("newer"));
  EXPECT_EQ(reopened->value("edited"), EncodableValue("theirs"));
}

TEST_F(NativePreferencesFile, AFileOfInvalidJsonIsCopiedAsideBeforeItIsReplaced) {
  const QByteArray broken = "{\"lumeth.appearance\": \"li";
  editFromOutside(broken);
  auto store = open();
  EXPECT_FALSE(store->value("lumeth.appearance").has_value());
  EXPECT_TRUE(asideCopies().isEmpty());  // nothing is copied until the file is rewritten

  store->setValue("k", 1);
  ASSERT_TRUE(store->synchronize());
  const QStringList copies = asideCopies();
  ASSERT_EQ(copies.size(), 1);
  QFile copy(folder.filePath(copies.front()));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), broken);
  EXPECT_TRUE(fileBytes().contains("\"k\": 1"));
}

TEST_F(NativePreferencesFile, AnUnreadableFileThatCannotBeCopiedAsideIsNotOverwritten) {
  // A name long enough that the copy's suffix makes it too long, while the temporary file of
  // a rewrite still fits.
  const QString longPath = folder.filePath(QString(223, 'p') + ".json");
  const QByteArray broken = "[1, 2";
  atomicWriteBytesNow(longPath, broken);
  JsonFileNativePreferences store(longPath, scheduler);
  store.setValue("k", 1);
  // Without a copy the rewrite would destroy the only text there is, so the store reports failure
  // and leaves the file alone.
  EXPECT_FALSE(store.synchronize());
  QFile file(longPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), broken);
  EXPECT_EQ(store.value("k"), EncodableValue(1));  // memory stays the truth
}

TEST_F(NativePreferencesFile, AnOutsideEditIntoInvalidJsonKeepsTheValuesAndTheText) {
  auto store = open();
  store->setValue("k", "v");
  ASSERT_TRUE(store->synchronize());
  editFromOutside("not json");  // seen by the watch, or at the latest by the next write

  // Holds whether or not the watch has already reported the edit, since invalid text replaces
  // nothing in memory.
  EXPECT_EQ(store->value("k"), EncodableValue("v"));
  store->setValue("other", true);
  ASSERT_TRUE(store->synchronize());
  ASSERT_EQ(asideCopies().size(), 1);
  // Only "other" was changed, but the rewrite puts back "k" as well, from memory.
  EXPECT_TRUE(fileBytes().contains("\"k\": \"v\""));
}

}  // namespace
}  // namespace orvane::platform
