/*
 * Normalises a model folder's path and derives the paths of its files. File paths build on the
 * folder as it was given, so a relative folder yields relative file paths, while its key is
 * absolute.
 */
#include "speech/src/zeph_model_directory.h"

#include <QDir>

#include "speech/src/zeph_model_files.h"

namespace orvane {

namespace {

QString join(const QString& folder, const char* file) {
  return QDir(folder).filePath(QString::fromLatin1(file));
}

}  // namespace

QString ZephModelDirectory::normalizeModelPath(const QString& path) {
  // Without this check an empty path would resolve to the current folder and pass for a configured
  // one.
  if (path.isEmpty())
    return {};
  return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QString ZephModelDirectory::encoderPath() const {
  return join(path, kZephEncoderFile);
}
QString ZephModelDirectory::decoderPath() const {
  return join(path, kZephDecoderFile);
}
QString ZephModelDirectory::joinerPath() const {
  return join(path, kZephJoinerFile);
}
QString ZephModelDirectory::tokensPath() const {
  return join(path, kZephTokensFile);
}
QString ZephModelDirectory::bpeVocabPath() const {
  return join(path, kZephBpeVocabFile);
}

QString toString(const ZephModelDirectory& directory) {
  return QStringLiteral("ZephModelDirectory(%1)").arg(directory.path);
}

}  // namespace orvane
