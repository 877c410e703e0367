#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

#include "speech/src/zeph_model_candidate.h"
#include "speech/src/zeph_model_directory.h"

namespace orvane {

// Finds the on-device model folder. Candidates, in order (normalised, each listed once):
// 1. "LUMETH_ZEPH_MODEL_DIR", trimmed, when set and not blank;
// 2. each resource subfolder of the executable folder ("models" in the application);
// 3. the application's asset folder: <executable folder>/../share/orvane/models;
// 4. its resources folder: <executable folder>/../share/orvane/ZEPH.
class ZephModelLocator {
 public:
  ZephModelLocator(QProcessEnvironment environment, QString executableDir,
                   QStringList resourceSubfolders);

  QList<ZephModelCandidate> candidates() const;

  // Touches the file system. A failed check of a file other than "not found" throws
  // OrvaneException.
  static ZephModelValidation validate(const QString& folder);

  // The first complete candidate; throws SpeechRecognitionException of kind `modelMissing`
  // when there is none or when its "bpe.vocab" is empty or unreadable.
  ZephModelDirectory resolve() const;

  // The first complete candidate (its vocabulary's length is not checked), or none. Never
  // fails.
  std::optional<ZephModelDirectory> locate() const;

  // The user-facing text that lists what was checked.
  static QString describeFailure(const QList<ZephModelCandidate>& candidates);
  // The first missing file of the first folder that exists with files missing; else
  // "encoder-480ms.onnx" when there are candidates; else none.
  static std::optional<QString> firstMissingOf(const QList<ZephModelCandidate>& candidates);

 private:
  QProcessEnvironment environment_;
  QString executableDir_;
  QStringList resourceSubfolders_;
};

}  // namespace orvane
