/*
 * Checks the test that a model folder must pass before the speech library loads it. The synthetic
 * model has to pass; then single files of a temporary copy are removed or damaged and the check
 * must refuse the folder with the right kind of failure and a message that names the problem. A
 * missing file counts as a missing model, damaged content as a failed creation of the recogniser.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/src/ports/speech_recognition_exception.h"
#include "speech/src/worker/zeph_model_preflight.h"
#include "speech/src/zeph_model_files.h"
#include "tests/support/qt_printers.h"
#include "tests/support/zeph_fixtures.h"

namespace orvane {
namespace {

// A writable copy of the synthetic model.
class ModelCopy {
 public:
  ModelCopy() {
    for (const QString& name : zephModelFileNames())
      QFile::copy(QDir(test::zephTestModelDir()).filePath(name), path(name));
  }
  QString dir() const { return dir_.path(); }
  QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  QByteArray read(const QString& name) const {
    QFile file(path(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }
  // Replaces the whole file; nothing of the old content remains after a shorter one.
  void write(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
  }
  // Reads the file, passes its bytes through the change and writes the result back.
  void edit(const QString& name, const std::function<QByteArray(QByteArray)>& change) const {
    write(name, change(read(name)));
  }

 private:
  // Deletes the copy together with this object, so each ModelCopy starts from the undamaged model.
  QTemporaryDir dir_;
};

TEST(ZephModelPreflight, TheSyntheticModelPasses) {
  EXPECT_NO_THROW(checkZephModelFolder(test::zephTestModelDir()));
}

TEST(ZephModelPreflight, MissingFileIsReportedAsMissingModel) {
  ModelCopy model;
  QFile::remove(model.path(QStringLiteral("tokens.txt")));
  try {
    checkZephModelFolder(model.dir());
    FAIL() << "accepted";
  } catch (const SpeechRecognitionException& error) {
    EXPECT_EQ(error.kind(), SpeechRecognitionFailure::modelMissing);
    EXPECT_EQ(error.missingFile(), QStringLiteral("tokens.txt"));
  }
}

// Each of these makes the speech library end the process (abort, exit or a crash) when it
// loads or decodes the model; the check must refuse them first.
TEST(ZephModelPreflight, RefusesModelsThatWouldKillTheSpeechLibrary) {
  const QString encoder = QStringLiteral("encoder-480ms.onnx");
  const QString decoder = QStringLiteral("decoder-480ms.onnx");
  const struct {
    const char* what;
    QString file;
    std::function<QByteArray(QByteArray)> change;
    const char* expected;
  } cases[] = {
      {"truncated encoder", encoder, [](QByteArray b) { return b.left(b.size() / 2); },
       "encoder-480ms.onnx not a valid ONNX model"},
      {"garbage encoder", encoder, [](QByteArray) { return QByteArray("this is no model\n"); },
       "encoder-480ms.onnx not a valid ONNX model"},
      {"empty decoder", decoder, [](QByteArray) { return QByteArray(); },
       "decoder-480ms.onnx is empty"},
      {"encoder without a metadata key", encoder,
       [](QByteArray b) { return b.replace("decode_chunk_len", "decode_chunk_lex"); },
       "metadata \"decode_chunk_len\" is missing"},
      {"decoder with a bad vocabulary size", decoder,
       [](QByteArray b) { return b.replace("vocab_size", "vocab_sizz"); },
       "metadata \"vocab_size\" is missing"},
      {"joiner where the decoder belongs", decoder,
       [](QByteArray) {
         // Read from the original folder, because the change receives only the decoder's bytes.
         // The joiner is a readable ONNX model, so the refusal has to come from its metadata.
         QFile joiner(QDir(test::zephTestModelDir()).filePath(QStringLiteral("joiner-480ms.onnx")));
         joiner.open(QIODevice::ReadOnly);
         return joiner.readAll();
       },
       "decoder-480ms.onnx metadata"},
      {"token table shorter than the vocabulary", QStringLiteral("tokens.txt"),
       [](QByteArray b) { return b.left(b.lastIndexOf("\n", b.size() - 2) + 1); },
       "tokens.txt has no symbol for id 35"},
      {"token line of three fields", QStringLiteral("tokens.txt"),
       [](QByteArray b) { return b + "x y 40\n"; }, "tokens.txt line 37 is not a symbol and an id"},
      {"empty line in the sub-word vocabulary", QStringLiteral("bpe.vocab"),
       [](QByteArray b) { return b + "\n"; }, "bpe.vocab line 37 is not a token and a score"},
  };
  for (const auto& c : cases) {
    ModelCopy model;
    model.edit(c.file, c.change);
    try {
      checkZephModelFolder(model.dir());
      // Does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const SpeechRecognitionException& error) {
      EXPECT_EQ(error.kind(), SpeechRecognitionFailure::recognizerCreationFailed) << c.what;
      // The prefix is common to these failures; the text expected for the case is searched in the
      // rest because its position varies.
      EXPECT_TRUE(error.message().startsWith(QStringLiteral("Native ZEPH model check failed: ")))
          << c.what;
      EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.expected)))
          << c.what << ": " << error.message().toStdString();
    }
  }
}

}  // namespace
}  // namespace orvane
