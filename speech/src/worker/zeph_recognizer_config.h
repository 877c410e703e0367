#pragma once

#include <QString>
#include <string>

#include "speech/src/worker/sherpa_onnx_c_api.h"

namespace orvane {

// The fixed recogniser configuration for a model folder: a streaming zipformer2 transducer
// with BPE units, modified beam search (which per-stream hot words require, score 6.0) and
// no endpointing, since a sentence ends only when the application finishes it.
// Owns the texts the C struct points to, so it stays where it was built.
class ZephRecognizerConfig {
 public:
  explicit ZephRecognizerConfig(const QString& modelFolder);
  ZephRecognizerConfig(const ZephRecognizerConfig&) = delete;
  ZephRecognizerConfig& operator=(const ZephRecognizerConfig&) = delete;

  const sherpa::OnlineRecognizerConfig* get() const { return &storage_.config; }

 private:
  std::string encoder_;
  std::string decoder_;
  std::string joiner_;
  std::string tokens_;
  std::string bpeVocab_;
  // Zeros after the struct: a field that a later library version appends reads 0, its default.
  struct Storage {
    sherpa::OnlineRecognizerConfig config;
    unsigned char spare[256];
  } storage_{};
};

}  // namespace orvane
