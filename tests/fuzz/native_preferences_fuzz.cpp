// Feeds arbitrary bytes, as the native preferences file (a typed JSON object a person can edit),
// to the store that reads it. The store holds exactly the object's members with their kinds, or
// nothing for anything else; after a change of its own it writes every value, and a store that
// reads the written file holds the same values. An unreadable file is copied aside, never lost.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/src/channel/encodable_json.h"
#include "platform/src/os/freedesktop/json_file_native_preferences.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane;
using namespace orvane::platform;
using engine::EncodableValue;

namespace {

const QString kMarker = QStringLiteral("fuzz.marker");

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The store watches its folder, which needs the application object's event dispatcher.
  static QCoreApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = fuzz::bytesOf(data, size);
  QTemporaryDir folder;
  FUZZ_REQUIRE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("com.example.test.json"));
  {
    QFile file(path);
    FUZZ_REQUIRE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  }
  auto scheduler = std::make_shared<SystemScheduler>();

  std::map<QString, EncodableValue> expected;
  const std::optional<nlohmann::ordered_json> document = parseJsonDocument(bytes);
  const bool readable = document && document->is_object();
  if (readable) {
    for (auto it = document->begin(); it != document->end(); ++it)
      expected[QString::fromStdString(it.key())] = encodableFromJson(it.value());
  }

  {
    JsonFileNativePreferences store(path, scheduler);
    for (const auto& [key, value] : expected)
      FUZZ_REQUIRE(store.value(key) == value);
    store.setValue(kMarker, EncodableValue(QStringLiteral("written")));
    FUZZ_REQUIRE(store.synchronize());
  }
  expected[kMarker] = EncodableValue(QStringLiteral("written"));
  JsonFileNativePreferences reread(path, scheduler);
  for (const auto& [key, value] : expected)
    FUZZ_REQUIRE(reread.value(key) == value);
  if (!readable) {
    // The unreadable file was copied aside before it was replaced.
    const QStringList copies = QDir(folder.path()).entryList({QStringLiteral("*.unreadable-*")});
    FUZZ_REQUIRE(copies.size() == 1);
    QFile copy(folder.filePath(copies.first()));
    FUZZ_REQUIRE(copy.open(QIODevice::ReadOnly) && copy.readAll() == bytes);
  }
  return 0;
}
