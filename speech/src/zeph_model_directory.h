#pragma once

#include <QString>

namespace orvane {

// A complete on-device model folder.
struct ZephModelDirectory {
  QString path;  // as found
  QString key;   // absolute and normalised; names the model in the worker's session pool

  explicit ZephModelDirectory(QString folder = {})
      : path(std::move(folder)), key(normalizeModelPath(path)) {}

  // Absolute and normalised; a relative path is taken against the current folder.
  static QString normalizeModelPath(const QString& path);

  QString encoderPath() const;
  QString decoderPath() const;
  QString joinerPath() const;
  QString tokensPath() const;
  QString bpeVocabPath() const;

  bool operator==(const ZephModelDirectory&) const = default;
};

// "ZephModelDirectory(/path)"
QString toString(const ZephModelDirectory& directory);

}  // namespace orvane
