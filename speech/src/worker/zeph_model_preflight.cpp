/*
 * Checks a model folder by first looking for the expected files and then inspecting their contents
 * one after another. The helpers report a problem by throwing an internal fault that holds only
 * the reason; the entry function remembers which file is being checked and adds its name when it
 * turns the fault into a SpeechRecognitionException. The vocabulary size found in the decoder is
 * carried into the token check, so the decoder has to be read before the token table.
 */
#include "speech/src/worker/zeph_model_preflight.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <limits>
#include <numeric>
#include <vector>

#include "core/src/ports/speech_recognition_exception.h"
#include "speech/src/worker/onnx_model_reader.h"
#include "speech/src/zeph_model_files.h"

namespace orvane {

namespace {

// The fault of one file, turned into the recognition failure by checkZephModelFolder.
class ModelFileFault : public OrvaneException {
 public:
  using OrvaneException::OrvaneException;
};

[[noreturn]] void fault(const QString& what) {
  throw ModelFileFault(what);
}

// Accepts 1 to 2147483647, with blanks around the number allowed: " 4 " gives 4, while "0", "-1"
// and an empty text are faults.
std::int64_t positiveInteger(const QString& text, const QString& key) {
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  if (!ok || value <= 0 || value > std::numeric_limits<std::int32_t>::max())
    fault(QStringLiteral("metadata \"%1\" is not a positive integer").arg(key));
  return value;
}

std::int64_t metadataInteger(const OnnxModelSummary& model, const QString& key) {
  if (!model.metadata.contains(key))
    fault(QStringLiteral("metadata \"%1\" is missing").arg(key));
  return positiveInteger(model.metadata.value(key), key);
}

// "2,2,3" gives three values. Empty parts are kept by the split and then refused, so "2,,3" and an
// empty entry are faults and the returned list has at least one value.
std::vector<std::int64_t> metadataIntegers(const OnnxModelSummary& model, const QString& key) {
  if (!model.metadata.contains(key))
    fault(QStringLiteral("metadata \"%1\" is missing").arg(key));
  std::vector<std::int64_t> values;
  for (const QString& part : model.metadata.value(key).split(QLatin1Char(',')))
    values.push_back(positiveInteger(part, key));
  return values;
}

OnnxModelSummary readModelFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    fault(QStringLiteral("cannot be read: ") + file.errorString());
  // An empty file cannot be mapped, so it is caught here to get a clear reason instead of a
  // mapping error.
  if (file.size() == 0)
    fault(QStringLiteral("is empty"));
  // Mapped rather than read: real encoders run to hundreds of megabytes.
  const uchar* data = file.map(0, file.size());
  if (!data)
    fault(QStringLiteral("cannot be read: ") + file.errorString());
  try {
    OnnxModelSummary summary =
        readOnnxModel(QByteArrayView(reinterpret_cast<const char*>(data), file.size()));
    // The mapping ends before the summary is returned, so a summary must own its data and not
    // point into the file.
    file.unmap(const_cast<uchar*>(data));
    return summary;
  } catch (const OnnxFormatError& error) {
    file.unmap(const_cast<uchar*>(data));
    fault(error.message());
  }
}

void checkEncoder(const OnnxModelSummary& encoder) {
  static const QStringList stackKeys{
      QStringLiteral("encoder_dims"),       QStringLiteral("query_head_dims"),
      QStringLiteral("value_head_dims"),    QStringLiteral("num_heads"),
      QStringLiteral("num_encoder_layers"), QStringLiteral("cnn_module_kernels"),
      QStringLiteral("left_context_len")};
  // Zero means that no key has been read yet; the first key sets the count that the others must
  // match. If encoder_dims lists two values and num_heads three, num_heads is reported.
  std::size_t stacks = 0;
  for (const QString& key : stackKeys) {
    const std::size_t count = metadataIntegers(encoder, key).size();
    if (stacks != 0 && count != stacks)
      fault(QStringLiteral("metadata \"%1\" does not list one value per encoder stack").arg(key));
    stacks = count;
  }
  // The values are not used here; the calls only raise a fault when an entry is missing or not a
  // positive integer.
  metadataInteger(encoder, QStringLiteral("T"));
  metadataInteger(encoder, QStringLiteral("decode_chunk_len"));
  // With layers "2,2,3" the sum is 7, so the graph needs 6 * 7 + 3 = 45 inputs and 45 outputs.
  const std::vector<std::int64_t> layers =
      metadataIntegers(encoder, QStringLiteral("num_encoder_layers"));
  // The features, six caches per layer, the embedding cache and the processed length.
  const std::int64_t expected = 6 * std::accumulate(layers.begin(), layers.end(), 0LL) + 3;
  if (encoder.graphInputs != expected || encoder.graphOutputs != expected)
    fault(QStringLiteral("has %1 inputs and %2 outputs where its layers need %3 of each")
              .arg(encoder.graphInputs)
              .arg(encoder.graphOutputs)
              .arg(expected));
}

// Returns the vocabulary size, which checkTokens uses as the number of ids that need a symbol. The
// context size only has to be present and positive.
std::int64_t checkDecoder(const OnnxModelSummary& decoder) {
  metadataInteger(decoder, QStringLiteral("context_size"));
  if (decoder.graphInputs != 1 || decoder.graphOutputs < 1)
    fault(QStringLiteral("is not a transducer decoder (one input expected)"));
  return metadataInteger(decoder, QStringLiteral("vocab_size"));
}

void checkJoiner(const OnnxModelSummary& joiner) {
  if (joiner.graphInputs != 2 || joiner.graphOutputs < 1)
    fault(QStringLiteral("is not a transducer joiner (two inputs expected)"));
}

QByteArray readSmallFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    fault(QStringLiteral("cannot be read: ") + file.errorString());
  return file.readAll();
}

// Lines as the library's readers split them: at "\n", keeping a trailing "\r".
QList<QByteArrayView> lines(const QByteArray& text) {
  // The pieces are views into the text, which must outlive them. A final newline adds no extra
  // line: "a\n\nb\n" gives "a", an empty line and "b".
  QList<QByteArrayView> result;
  QByteArrayView rest(text);
  while (!rest.isEmpty()) {
    const qsizetype end = rest.indexOf('\n');
    if (end < 0) {
      result.append(rest);
      break;
    }
    result.append(rest.first(end));
    rest = rest.sliced(end + 1);
  }
  return result;
}

// Runs of whitespace, including a trailing "\r", collapse before the split. A blank line still
// gives one empty field, so the result is never an empty list.
QList<QByteArray> fields(QByteArrayView line) {
  return line.toByteArray().simplified().split(' ');
}

void checkTokens(const QByteArray& text, std::int64_t vocabSize) {
  QSet<std::int64_t> ids;
  int number = 0;
  for (QByteArrayView line : lines(text)) {
    // Counted before blank lines are skipped, so the number in a fault matches the line in the
    // file.
    ++number;
    if (line.trimmed().isEmpty())
      continue;
    const QList<QByteArray> parts = fields(line);
    bool ok = false;
    // A single field is accepted as the id alone, because a symbol that is itself whitespace
    // vanishes in fields(). With three or more fields ok stays false and the line is refused.
    const qlonglong id = parts.size() <= 2 ? parts.last().toLongLong(&ok) : 0;
    if (!ok || id < 0 || id > std::numeric_limits<std::int32_t>::max())
      fault(QStringLiteral("line %1 is not a symbol and an id").arg(number));
    ids.insert(id);
  }
  // A vocabulary size of 500 requires ids 0 to 499. Larger ids and repeated ones are tolerated.
  for (std::int64_t id = 0; id < vocabSize; ++id) {
    if (!ids.contains(id))
      fault(QStringLiteral("has no symbol for id %1 of the model's %2").arg(id).arg(vocabSize));
  }
}

void checkBpeVocab(const QByteArray& text) {
  if (text.isEmpty())
    fault(QStringLiteral("is empty"));
  int number = 0;
  for (QByteArrayView line : lines(text)) {
    ++number;
    // Unlike in the token table, a blank line is a fault here, since it has no second field.
    // Fields after the score are ignored.
    const QList<QByteArray> parts = fields(line);
    bool ok = false;
    if (parts.size() >= 2)
      parts[1].toFloat(&ok);
    if (!ok)
      fault(QStringLiteral("line %1 is not a token and a score").arg(number));
  }
}

}  // namespace

void checkZephModelFolder(const QString& folder) {
  const QDir dir(folder);
  // Looking for all files first means an absent one is reported as modelMissing with its name, not
  // as a file that cannot be read.
  for (const QString& name : zephModelFileNames()) {
    if (!QFile::exists(dir.filePath(name)))
      throw SpeechRecognitionException(
          SpeechRecognitionFailure::modelMissing,
          QStringLiteral("Native ZEPH model file is missing: ") + dir.filePath(name), name);
  }
  // Declared outside the try block because the handler needs it. It must be set before each check,
  // or the message would blame the previous file.
  QString current;
  try {
    current = QString::fromLatin1(kZephEncoderFile);
    checkEncoder(readModelFile(dir.filePath(current)));
    current = QString::fromLatin1(kZephDecoderFile);
    const std::int64_t vocabSize = checkDecoder(readModelFile(dir.filePath(current)));
    current = QString::fromLatin1(kZephJoinerFile);
    checkJoiner(readModelFile(dir.filePath(current)));
    current = QString::fromLatin1(kZephTokensFile);
    checkTokens(readSmallFile(dir.filePath(current)), vocabSize);
    current = QString::fromLatin1(kZephBpeVocabFile);
    checkBpeVocab(readSmallFile(dir.filePath(current)));
  } catch (const ModelFileFault& fault) {
    // The file name is put before the reason, which is why texts such as "is empty" do not name a
    // file. Inside this handler `fault` is the caught exception, not the function.
    throw SpeechRecognitionException(
        SpeechRecognitionFailure::recognizerCreationFailed,
        QStringLiteral("Native ZEPH model check failed: %1 %2").arg(current, fault.message()));
  }
}

}  // namespace orvane
