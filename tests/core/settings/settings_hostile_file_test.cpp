// A hand-edited "settings.json" holding numbers no double can hold: the rest of the user's
// preferences survive a start and a quit.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "core/src/settings/json_file_settings_store.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(HostileSettingsFile, NumbersBeyondADoubleAreDroppedAndEverythingElseIsKept) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("settings.json"));
  const QByteArray digits400 = "1" + QByteArray(399, '7');
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({
  "lumeth.ui.language": "zh-Hans",
  "lumeth.onboarding.completed.v1": true,
  "lumeth.shortcuts.bindings.v2": "{\"dictation\": {\"key\": \"F8\", \"ratio\": 1e999}}",
  "lumeth.huge": 1e999,
  "lumeth.voice-input.polish-level.v1": "light",
  "lumeth.negative": -1e999,
  "lumeth.digits": )" +
               digits400 + R"(,
  "lumeth.meeting.streaming-unsupported-at.v1": 1718000000.5,
  "lumeth.tiny": 1e-999
})");
  }

  // A start and a quit.
  {
    const auto store = test::runTask(JsonFileSettingsStore::open(path));
    EXPECT_EQ(store->getString(QStringLiteral("lumeth.ui.language")), QStringLiteral("zh-Hans"));
    EXPECT_EQ(store->getBool(QStringLiteral("lumeth.onboarding.completed.v1")), true);
    EXPECT_EQ(store->getString(QStringLiteral("lumeth.shortcuts.bindings.v2")),
              QStringLiteral(R"({"dictation": {"key": "F8", "ratio": 1e999}})"));
    EXPECT_EQ(store->getString(QStringLiteral("lumeth.voice-input.polish-level.v1")),
              QStringLiteral("light"));
    EXPECT_EQ(store->getDouble(QStringLiteral("lumeth.meeting.streaming-unsupported-at.v1")),
              1718000000.5);
    EXPECT_EQ(store->getDouble(QStringLiteral("lumeth.tiny")), 0.0);  // too small: zero
    for (const char* dropped : {"lumeth.huge", "lumeth.negative", "lumeth.digits"})
      EXPECT_FALSE(store->contains(QString::fromLatin1(dropped))) << dropped;
    test::runTask(store->flush());
  }

  // Strict JSON again, with every ordinary key as it was.
  const nlohmann::json written = nlohmann::json::parse(readAll(path).toStdString());
  EXPECT_EQ(written, nlohmann::json::parse(R"({
    "lumeth.ui.language": "zh-Hans",
    "lumeth.onboarding.completed.v1": true,
    "lumeth.shortcuts.bindings.v2": "{\"dictation\": {\"key\": \"F8\", \"ratio\": 1e999}}",
    "lumeth.voice-input.polish-level.v1": "light",
    "lumeth.meeting.streaming-unsupported-at.v1": 1718000000.5,
    "lumeth.tiny": 0.0
  })"));
  // Read whole, the file needs no copy aside; it is kept as the last whole copy.
  EXPECT_EQ(
      QDir(dir.path()).entryList(QDir::Files),
      (QStringList{QStringLiteral("settings.json"), QStringLiteral("settings.json.last-good")}));
}

}  // namespace
}  // namespace orvane
