/*
 * Checks where the model folder is searched for, which folder wins, and what a failed search
 * reports. Each test builds folders below a temporary root, makes a locator whose executable
 * folder is "bin" there, and compares the paths or the failure text. The environment folder comes
 * before those found from the executable. Finding a complete folder and checking its vocabulary
 * are separate steps, and some tests rely on the difference.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/ports/speech_recognition_exception.h"
#include "speech/src/zeph_model_files.h"
#include "speech/src/zeph_model_locator.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// An executable folder with model folders to fill.
class LocatorTest : public ::testing::Test {
 protected:
  // Cleaned, because the expected paths are compared as text with those the locator reports.
  QString path(const QString& relative) const { return QDir::cleanPath(root_.filePath(relative)); }

  // Passing a shorter file list makes an incomplete folder. The vocabulary content matters only
  // for bpe.vocab; the other files just have to exist.
  void writeModel(const QString& folder, QStringList files = zephModelFileNames(),
                  const QByteArray& vocab = "\u2581A\t-1\n") const {
    // Opening a file for writing does not create its folder, so the folder has to come first.
    QDir().mkpath(path(folder));
    for (const QString& name : files) {
      QFile file(QDir(path(folder)).filePath(name));
      file.open(QIODevice::WriteOnly);
      file.write(name == QLatin1String("bpe.vocab") ? vocab : QByteArray("x"));
    }
  }

  ZephModelLocator locator(const QString& environmentDir = {}) const {
    QProcessEnvironment environment;
    // A null string leaves the variable unset, while a blank one sets it to blanks. The tests need
    // both cases.
    if (!environmentDir.isNull())
      environment.insert(QStringLiteral("LUMETH_ZEPH_MODEL_DIR"), environmentDir);
    return ZephModelLocator(environment, path(QStringLiteral("bin")), {QStringLiteral("models")});
  }

  // Returns the failure of a search that must not succeed. If it does succeed, the test is marked
  // as failed and gets a placeholder.
  static SpeechRecognitionException resolveFailure(const ZephModelLocator& locator) {
    try {
      locator.resolve();
    } catch (const SpeechRecognitionException& error) {
      return error;
    }
    ADD_FAILURE() << "resolved";
    return SpeechRecognitionException(SpeechRecognitionFailure::unknown, QString());
  }

  QTemporaryDir dir_;
  // Built from dir_, so it must stay declared after it.
  QDir root_{dir_.path()};
};

TEST_F(LocatorTest, CandidatesInSearchOrderEachListedOnce) {
  // Trimmed of its blanks and its trailing slash, the variable names the same folder as the
  // relative entry "models" does below "bin". It is listed once, under the earlier source, which
  // leaves three candidates instead of four.
  const auto candidates =
      locator(QStringLiteral(" ") + path(QStringLiteral("bin/models/")) + " ").candidates();
  ASSERT_EQ(candidates.size(), 3);
  EXPECT_EQ(candidates[0], (ZephModelCandidate{ZephModelSource::environment, path("bin/models")}));
  EXPECT_EQ(candidates[1],
            (ZephModelCandidate{ZephModelSource::appResources, path("share/orvane/models")}));
  EXPECT_EQ(candidates[2],
            (ZephModelCandidate{ZephModelSource::appResources, path("share/orvane/ZEPH")}));
  EXPECT_EQ(toString(candidates[0]),
            QStringLiteral("ZephModelCandidate(environment, %1)").arg(path("bin/models")));
  EXPECT_EQ(locator(QStringLiteral("   ")).candidates().size(), 3);  // blank: ignored

  // A relative value in the variable is resolved against the current directory, not against the
  // executable folder.
  const QString relative = QDir::current().relativeFilePath(path(QStringLiteral("elsewhere")));
  EXPECT_EQ(locator(relative).candidates().first().path, path(QStringLiteral("elsewhere")));
}

TEST_F(LocatorTest, TheFirstCompleteFolderWins) {
  writeModel(QStringLiteral("env"));
  writeModel(QStringLiteral("bin/models"));
  const ZephModelDirectory found = locator(path(QStringLiteral("env"))).resolve();
  EXPECT_EQ(found.path, path(QStringLiteral("env")));
  EXPECT_EQ(found.key, path(QStringLiteral("env")));
  EXPECT_EQ(found.tokensPath(), path(QStringLiteral("env/tokens.txt")));
  // With the variable unset, the search goes on to the folder next to the executable.
  EXPECT_EQ(locator().resolve().path, path(QStringLiteral("bin/models")));
}

TEST_F(LocatorTest, AnEmptyVocabularyInTheFirstCompleteFolderFailsTheSearch) {
  writeModel(QStringLiteral("env"), zephModelFileNames(), QByteArray());
  writeModel(QStringLiteral("bin/models"));
  // The complete folder under "bin" is not used as a fallback: an empty vocabulary in the chosen
  // folder ends the search with an error that names the file.
  const auto failure = resolveFailure(locator(path(QStringLiteral("env"))));
  EXPECT_EQ(failure.kind(), SpeechRecognitionFailure::modelMissing);
  EXPECT_EQ(failure.message(), QStringLiteral("Native ZEPH bpe.vocab is empty or unreadable: ") +
                                   path(QStringLiteral("env/bpe.vocab")));
  EXPECT_EQ(failure.missingFile(), QStringLiteral("bpe.vocab"));
  // locate() accepts the same folder, as it looks for the files but does not reject an empty
  // vocabulary.
  EXPECT_EQ(locator(path(QStringLiteral("env"))).locate()->path, path(QStringLiteral("env")));
}

TEST_F(LocatorTest, FailureTextsNameEveryCandidateAndTheFirstMissingFile) {
  const QString intro = QStringLiteral(
      "Native ZEPH model is missing. Set LUMETH_ZEPH_MODEL_DIR (or add it to the repository "
      ".env) or ship the model in the app resources directory.");
  auto absent = resolveFailure(locator());
  EXPECT_EQ(
      absent.message(),
      intro +
          QStringLiteral(" Checked 3 candidate(s): [appResources] %1 \u2014 directory not found;"
                         " [appResources] %2 \u2014 directory not found; [appResources] %3 "
                         "\u2014 directory not found;")
              .arg(path("bin/models"), path("share/orvane/models"), path("share/orvane/ZEPH")));
  // No folder exists at all, so the first name in the list of model files is reported.
  EXPECT_EQ(absent.missingFile(), QStringLiteral("encoder-480ms.onnx"));

  writeModel(QStringLiteral("share/orvane/models"),
             {QStringLiteral("encoder-480ms.onnx"), QStringLiteral("decoder-480ms.onnx"),
              QStringLiteral("joiner-480ms.onnx")});
  // "bin/models" is searched earlier and is still absent, yet the missing file comes from the
  // folder that exists. Three of its five files are there, so tokens.txt is the first one lacking.
  auto partial = resolveFailure(locator());
  EXPECT_TRUE(partial.message().contains(path("share/orvane/models") +
                                         QStringLiteral(" \u2014 missing tokens.txt, bpe.vocab;")));
  EXPECT_EQ(partial.missingFile(), QStringLiteral("tokens.txt"));
  EXPECT_FALSE(locator().locate());

  // With no variable, executable folder or relative folders there is nothing to check, and so no
  // missing file to name.
  ZephModelLocator nothing(QProcessEnvironment(), QString(), {});
  auto unconfigured = resolveFailure(nothing);
  EXPECT_EQ(unconfigured.message(),
            intro + QStringLiteral(" No candidate directory was configured."));
  EXPECT_EQ(unconfigured.missingFile(), std::nullopt);
}

TEST_F(LocatorTest, ValidationReportsMissingFilesAndTheVocabularyLength) {
  writeModel(QStringLiteral("m"), {QStringLiteral("tokens.txt"), QStringLiteral("bpe.vocab")},
             "abc");
  const ZephModelValidation validation = ZephModelLocator::validate(path(QStringLiteral("m")));
  EXPECT_TRUE(validation.exists);
  // The missing names follow the order of the model file list.
  EXPECT_EQ(validation.missing,
            (QStringList{QStringLiteral("encoder-480ms.onnx"), QStringLiteral("decoder-480ms.onnx"),
                         QStringLiteral("joiner-480ms.onnx")}));
  // The length is counted in bytes, "abc" being 3. A vocabulary that cannot be read gives -1,
  // which keeps it apart from an empty one.
  EXPECT_EQ(validation.bpeVocabLength, 3);
  EXPECT_EQ(ZephModelLocator::validate(path(QStringLiteral("none"))).bpeVocabLength, -1);
}

}  // namespace
}  // namespace orvane
