/*
 * Builds an ordered list of candidate folders, checks each on disk and picks the first that holds
 * every model file. Validation is the shared step: resolve() turns a failed search into an
 * exception with a report, locate() into an empty result. Nothing is cached, so each call looks at
 * the disk again.
 */
#include "speech/src/zeph_model_locator.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "core/src/ports/speech_recognition_exception.h"
#include "speech/src/zeph_model_files.h"

namespace orvane {

namespace {

// Whether `path` exists; a failure other than "not found" throws.
std::optional<struct stat> statPath(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) == 0)
    return info;
  // ENOTDIR means that a parent in the path is a plain file, so the path cannot exist either.
  // Other errors, such as denied access, leave the question open and are thrown.
  if (errno == ENOENT || errno == ENOTDIR)
    return std::nullopt;
  throw OrvaneException(
      QStringLiteral("cannot check %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
}

}  // namespace

ZephModelLocator::ZephModelLocator(QProcessEnvironment environment, QString executableDir,
                                   QStringList resourceSubfolders)
    : environment_(std::move(environment)),
      executableDir_(std::move(executableDir)),
      resourceSubfolders_(std::move(resourceSubfolders)) {}

QList<ZephModelCandidate> ZephModelLocator::candidates() const {
  QList<ZephModelCandidate> result;
  auto add = [&result](ZephModelSource source, const QString& path) {
    // Normalising before the comparison makes "/m/x/../zeph" and "/m/zeph" one candidate. The
    // earlier entry stays, so a folder named by both the environment and the resources keeps the
    // environment as its source.
    const QString normalized = ZephModelDirectory::normalizeModelPath(path);
    if (normalized.isEmpty())
      return;
    for (const ZephModelCandidate& existing : result) {
      if (existing.path == normalized)
        return;
    }
    result.append({source, normalized});
  };
  const QString fromEnvironment =
      environment_.value(QStringLiteral("LUMETH_ZEPH_MODEL_DIR")).trimmed();
  if (!fromEnvironment.isEmpty())
    add(ZephModelSource::environment, fromEnvironment);
  // Without an executable folder the relative subfolders would be looked up from the current
  // folder, so these candidates are left out.
  if (!executableDir_.isEmpty()) {
    const QDir executable(executableDir_);
    for (const QString& subfolder : resourceSubfolders_)
      add(ZephModelSource::appResources, executable.filePath(subfolder));
    // The ".." disappears in normalisation: with "/opt/app/bin" as executable folder this becomes
    // "/opt/app/share/orvane/models".
    add(ZephModelSource::appResources,
        executable.filePath(QStringLiteral("../share/orvane/models")));
    add(ZephModelSource::appResources, executable.filePath(QStringLiteral("../share/orvane/ZEPH")));
  }
  return result;
}

ZephModelValidation ZephModelLocator::validate(const QString& folder) {
  ZephModelValidation validation;
  const std::optional<struct stat> info = statPath(folder);
  // A path that names a plain file counts as not existing, because only a folder can hold the
  // model.
  validation.exists = info && S_ISDIR(info->st_mode);
  const QDir dir(folder);
  // The files are checked even when the folder is absent; each is then not found, and all the
  // names end up in `missing`.
  for (const QString& name : zephModelFileNames()) {
    const std::optional<struct stat> file = statPath(dir.filePath(name));
    if (!file) {
      validation.missing.append(name);
    } else if (name == QLatin1String(kZephBpeVocabFile)) {
      // A vocabulary that is present but not a regular file gets -1 and is not listed as missing.
      // The folder can therefore be complete with a length of 0 or -1, which resolve() tests
      // separately.
      validation.bpeVocabLength = S_ISREG(file->st_mode) ? file->st_size : -1;
    }
  }
  return validation;
}

ZephModelDirectory ZephModelLocator::resolve() const {
  const QList<ZephModelCandidate> all = candidates();
  for (const ZephModelCandidate& candidate : all) {
    const ZephModelValidation validation = validate(candidate.path);
    if (!validation.isComplete())
      continue;
    if (validation.bpeVocabLength > 0)
      return ZephModelDirectory(candidate.path);
    // The search stops here instead of trying later candidates, so a folder with an unusable
    // vocabulary is reported and not silently passed over for one of lower priority.
    throw SpeechRecognitionException(
        SpeechRecognitionFailure::modelMissing,
        QStringLiteral("Native ZEPH bpe.vocab is empty or unreadable: ") +
            QDir(candidate.path).filePath(QString::fromLatin1(kZephBpeVocabFile)),
        QString::fromLatin1(kZephBpeVocabFile));
  }
  // Reached when no candidate is complete, including when the list is empty. Both helpers validate
  // the folders again to build their answers.
  throw SpeechRecognitionException(SpeechRecognitionFailure::modelMissing, describeFailure(all),
                                   firstMissingOf(all));
}

std::optional<ZephModelDirectory> ZephModelLocator::locate() const {
  for (const ZephModelCandidate& candidate : candidates()) {
    // The try block sits inside the loop so that a failed check skips just this candidate and the
    // later ones still get their turn.
    try {
      if (validate(candidate.path).isComplete())
        return ZephModelDirectory(candidate.path);
    } catch (const OrvaneException&) {
      // An unreadable candidate is no model.
    }
  }
  return std::nullopt;
}

QString ZephModelLocator::describeFailure(const QList<ZephModelCandidate>& candidates) {
  QString text = QStringLiteral(
      "Native ZEPH model is missing. Set LUMETH_ZEPH_MODEL_DIR (or add it to the repository "
      ".env) or ship the model in the app resources directory.");
  if (candidates.isEmpty())
    return text + QStringLiteral(" No candidate directory was configured.");
  text += QStringLiteral(" Checked %1 candidate(s):").arg(candidates.size());
  for (const ZephModelCandidate& candidate : candidates) {
    // Can throw OrvaneException like any validation, in which case no text is returned.
    const ZephModelValidation validation = validate(candidate.path);
    text += QStringLiteral(" [%1] %2 \u2014 ")
                .arg(zephModelSourceName(candidate.source), candidate.path);
    if (!validation.exists)
      text += QStringLiteral("directory not found;");
    else if (!validation.missing.isEmpty())
      text += QStringLiteral("missing ") + validation.missing.join(QStringLiteral(", ")) +
              QLatin1Char(';');
    else
      text += QStringLiteral("ok;");
  }
  return text;
}

std::optional<QString> ZephModelLocator::firstMissingOf(
    const QList<ZephModelCandidate>& candidates) {
  for (const ZephModelCandidate& candidate : candidates) {
    const ZephModelValidation validation = validate(candidate.path);
    // Absent folders are skipped because all their files are missing, which would hide the more
    // telling gap in a folder that exists. If the first folder is absent and the second lacks only
    // "tokens.txt", the answer is "tokens.txt".
    if (validation.exists && !validation.missing.isEmpty())
      return validation.missing.first();
  }
  if (candidates.isEmpty())
    return std::nullopt;
  return QString::fromLatin1(kZephEncoderFile);
}

}  // namespace orvane
