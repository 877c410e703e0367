/*
 * Fills the C struct from which the speech library creates a recogniser. The file paths are built
 * first as member strings and the struct merely points into them, so what get() returns is usable
 * only while this object lives.
 */
#include "speech/src/worker/zeph_recognizer_config.h"

#include <QDir>
#include <QFile>

#include "speech/src/zeph_model_files.h"

namespace orvane {

namespace {

// Encodes the path as the platform's file functions expect it, which matters for folder names
// outside ASCII.
std::string pathIn(const QString& folder, const char* file) {
  return QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(file))).toStdString();
}

}  // namespace

ZephRecognizerConfig::ZephRecognizerConfig(const QString& modelFolder)
    : encoder_(pathIn(modelFolder, kZephEncoderFile)),
      decoder_(pathIn(modelFolder, kZephDecoderFile)),
      joiner_(pathIn(modelFolder, kZephJoinerFile)),
      tokens_(pathIn(modelFolder, kZephTokensFile)),
      bpeVocab_(pathIn(modelFolder, kZephBpeVocabFile)) {
  sherpa::OnlineRecognizerConfig& c = storage_.config;
  // The sample rate matches the one the session passes with its audio.
  c.featConfig = {16000, 80};

  sherpa::OnlineModelConfig& m = c.modelConfig;
  m.transducer = {encoder_.c_str(), decoder_.c_str(), joiner_.c_str()};
  // Only the transducer gets paths; the other model kinds stay empty.
  m.paraformer = {"", ""};
  m.zipformer2Ctc = {""};
  m.nemoCtc = {""};
  m.tOneCtc = {""};
  m.tokens = tokens_.c_str();
  m.numThreads = 4;
  m.provider = "cpu";
  m.debug = 0;
  m.modelType = "zipformer2";
  m.modelingUnit = "bpe";
  m.bpeVocab = bpeVocab_.c_str();
  m.tokensBuf = nullptr;
  m.tokensBufSize = 0;

  c.decodingMethod = "modified_beam_search";
  c.maxActivePaths = 16;
  // With endpointing off, the three rule values below do not end a sentence.
  c.enableEndpoint = 0;
  c.rule1MinTrailingSilence = 2.4f;
  c.rule2MinTrailingSilence = 1.2f;
  c.rule3MinUtteranceLength = 30.0f;
  c.hotwordsFile = "";
  c.hotwordsScore = 6.0f;
  c.ctcFstDecoderConfig = {"", 3000};
  c.ruleFsts = "";
  c.ruleFars = "";
  c.blankPenalty = 0.0f;
  c.hotwordsBuf = nullptr;
  c.hotwordsBufSize = 0;
  c.hr = {"", "", ""};
}

}  // namespace orvane
