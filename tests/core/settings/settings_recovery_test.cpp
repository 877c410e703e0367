// A "settings.json" that another writer cut off or overwrote: the store falls back to the last
// copy it read whole, keeps what the damaged file still held before the damage on top, sets the
// damaged file aside at once and says what it did.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/settings/json_file_settings_store.h"
#include "core/src/settings/settings_json_codec.h"
#include "core/src/settings/settings_prefix_reader.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

const QString kLanguage = QStringLiteral("lumeth.ui.language");
const QString kOnboarded = QStringLiteral("lumeth.onboarding.completed.v1");
const QString kAppearance = QStringLiteral("lumeth.appearance");
const QString kShortcuts = QStringLiteral("lumeth.shortcuts.bindings.v2");

// What the store last wrote: a person past onboarding.
SettingsMap personPastOnboarding() {
  return {{kAppearance, QStringLiteral("light")},
          {kOnboarded, true},
          {kShortcuts, QStringLiteral("{\"dictation\": \"F8\"}")},
          {kLanguage, QStringLiteral("en")}};
}

QByteArray encoded(const SettingsMap& values) {
  return encodeSettingsJson(values).toUtf8();
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

struct SettingsDamage {
  const char* name;
  QByteArray damaged;
  bool lastWholeCopy;  // a copy of what was last read whole lies beside it
  SettingsLoadRecovery::Kind kind;
  SettingsMap expected;
};

void PrintTo(const SettingsDamage& damage, std::ostream* out) {
  *out << damage.name;
}

class SettingsRecoveryTest : public ::testing::TestWithParam<SettingsDamage> {
 protected:
  QString path() const { return folder_.filePath(QStringLiteral("settings.json")); }
  QStringList copies() const {
    return QDir(folder_.path())
        .entryList({QStringLiteral("settings.json.unreadable-*")}, QDir::Files);
  }

  QTemporaryDir folder_;
};

TEST_P(SettingsRecoveryTest, KeepsWhatTheLastWholeCopyAndTheDamagedFileHold) {
  const SettingsDamage& c = GetParam();
  if (c.lastWholeCopy)
    write(path() + QStringLiteral(".last-good"), encoded(personPastOnboarding()));
  write(path(), c.damaged);

  auto store = test::runTask(JsonFileSettingsStore::open(path()));
  for (const auto& [key, value] : c.expected)
    EXPECT_TRUE(store->contains(key)) << key.toStdString();
  ASSERT_TRUE(store->loadRecovery().has_value());
  const SettingsLoadRecovery& recovery = *store->loadRecovery();
  EXPECT_EQ(recovery.kind, c.kind);
  ASSERT_EQ(copies().size(), 1);
  EXPECT_EQ(recovery.copyPath, folder_.filePath(copies().front()));
  EXPECT_EQ(readAll(recovery.copyPath), c.damaged);

  test::runTask(store->flush());
  // Written back: what was kept, in the store's own form.
  EXPECT_EQ(readAll(path()), encoded(c.expected));
  EXPECT_EQ(copies().size(), 1);
}

const QByteArray kWhole = encodeSettingsJson(personPastOnboarding()).toUtf8();
// Cut inside the shortcuts member: the language after it is gone too.
const QByteArray kTorn = kWhole.first(kWhole.indexOf("F8"));

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRecoveryTest,
    ::testing::Values(
        SettingsDamage{"tornWithACopy", kTorn, true, SettingsLoadRecovery::Kind::restoredFromCopy,
                       personPastOnboarding()},
        SettingsDamage{"tornWithoutACopy",
                       kTorn,
                       false,
                       SettingsLoadRecovery::Kind::partlyRead,
                       {{kAppearance, QStringLiteral("light")}, {kOnboarded, true}}},
        // What the damaged file still holds is newer than the copy.
        SettingsDamage{"tornAfterAChange",
                       QByteArray("{\n  \"lumeth.appearance\": \"dark\",\n  \"lumeth.onboa"), true,
                       SettingsLoadRecovery::Kind::restoredFromCopy,
                       [] {
                         SettingsMap values = personPastOnboarding();
                         values[kAppearance] = QStringLiteral("dark");
                         return values;
                       }()},
        SettingsDamage{"zerosWithACopy", QByteArray(200, '\0'), true,
                       SettingsLoadRecovery::Kind::restoredFromCopy, personPastOnboarding()},
        SettingsDamage{"aListWithACopy", QByteArray("[1, 2]"), true,
                       SettingsLoadRecovery::Kind::restoredFromCopy, personPastOnboarding()},
        SettingsDamage{"emptiedWithACopy", QByteArray(), true,
                       SettingsLoadRecovery::Kind::restoredFromCopy, personPastOnboarding()}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing to fall back on: the defaults, said so; the file is set aside and not rewritten until
// the first change.
TEST(SettingsRecovery, NothingReadableGivesTheDefaultsAndSaysSo) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("settings.json"));
  write(path, QByteArray(64, '\0'));
  auto store = test::runTask(JsonFileSettingsStore::open(path));
  ASSERT_TRUE(store->loadRecovery().has_value());
  EXPECT_EQ(store->loadRecovery()->kind, SettingsLoadRecovery::Kind::nothingRead);
  EXPECT_FALSE(store->loadRecovery()->copyPath.isEmpty());
  EXPECT_FALSE(store->contains(kLanguage));
  EXPECT_EQ(readAll(path), QByteArray(64, '\0'));
}

// A file read whole is kept as the last whole copy, once: the next start over the same file
// writes nothing more.
TEST(SettingsRecovery, AFileReadWholeIsKeptAsTheLastWholeCopy) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("settings.json"));
  const QString copy = path + QStringLiteral(".last-good");
  write(path, kWhole);
  {
    auto store = test::runTask(JsonFileSettingsStore::open(path));
    EXPECT_FALSE(store->loadRecovery().has_value());
    test::runTask(store->flush());
  }
  EXPECT_EQ(readAll(copy), kWhole);
  const QDateTime written = QFileInfo(copy).fileTime(QFileDevice::FileModificationTime);
  {
    QFile kept(copy);
    ASSERT_TRUE(kept.open(QIODevice::ReadWrite));
    ASSERT_TRUE(kept.setFileTime(written.addSecs(-60), QFileDevice::FileModificationTime));
  }
  {
    auto store = test::runTask(JsonFileSettingsStore::open(path));
    test::runTask(store->flush());
  }
  EXPECT_EQ(QFileInfo(copy).fileTime(QFileDevice::FileModificationTime), written.addSecs(-60));
}

struct Prefix {
  const char* name;
  QByteArray text;
  SettingsMap members;
};

void PrintTo(const Prefix& prefix, std::ostream* out) {
  *out << prefix.name;
}

class SettingsPrefixTest : public ::testing::TestWithParam<Prefix> {};

TEST_P(SettingsPrefixTest, GivesTheWholeMembersBeforeTheDamage) {
  EXPECT_EQ(settingsMembersBeforeDamage(GetParam().text), GetParam().members);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SettingsPrefixTest,
    ::testing::Values(Prefix{"cutInAValue",
                             "{\n  \"a\": true,\n  \"b\": 1.5,\n  \"c\": \"te",
                             {{QStringLiteral("a"), true}, {QStringLiteral("b"), 1.5}}},
                      Prefix{"cutAfterAComma",
                             "{\n  \"a\": true,\n  \"b\": 2,\n",
                             {{QStringLiteral("a"), true}, {QStringLiteral("b"), qint64(2)}}},
                      Prefix{"garbageAfterAMember",
                             "{\n  \"a\": \"x\",\n\x01\x02\x03,\n  \"z\": 1\n}",
                             {{QStringLiteral("a"), QStringLiteral("x")}}},
                      // A text holding ",\n" as escapes is no line break.
                      Prefix{"escapedLineBreak",
                             "{\n  \"a\": \"1,\\n2\",\n  \"b\": tr",
                             {{QStringLiteral("a"), QStringLiteral("1,\n2")}}},
                      Prefix{"cutInTheFirstMember", "{\n  \"a\": tr", {}},
                      Prefix{"anotherWritersForm", "{\"a\": true, \"b\": fal", {}},
                      Prefix{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
