/*
 * Turns channel values into JSON, going down through lists and maps, and checks such JSON against
 * golden files. One environment variable locates the source tree, another switches from comparing
 * to writing.
 */
#include "tests/support/ui/encodable_json.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane::test {

nlohmann::json toJson(const engine::EncodableValue& value) {
  if (value.isNull())
    return nullptr;
  if (value.isBool())
    return value.toBool();
  if (value.isInt())
    return value.toInt();
  if (value.isDouble())
    return value.toDouble();
  if (value.isString())
    return value.toString().toStdString();
  if (value.isList()) {
    nlohmann::json list = nlohmann::json::array();
    for (const engine::EncodableValue& item : value.toList())
      list.push_back(toJson(item));
    return list;
  }
  // Whatever matched no kind above is read as a map.
  nlohmann::json map = nlohmann::json::object();
  for (const auto& [key, item] : value.toMap())
    map[key.toStdString()] = toJson(item);
  return map;
}

void expectGoldenJson(const QString& relativePath, const nlohmann::json& actual) {
  const QString path = QDir(qEnvironmentVariable("ORVANE_SOURCE_DIR")).filePath(relativePath);
  // The final newline is part of the comparison, so a golden file must end with one.
  const std::string text = actual.dump(2) + "\n";
  if (qEnvironmentVariable("ORVANE_WRITE_GOLDEN") == QStringLiteral("1")) {
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    out.write(QByteArray::fromStdString(text));
    // Writing mode stops here: nothing has been compared.
    return;
  }
  QFile in(path);
  // A fatal failure leaves this function only; the calling test runs on.
  ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
  EXPECT_EQ(text, in.readAll().toStdString()) << "golden file " << relativePath.toStdString();
}

}  // namespace orvane::test
