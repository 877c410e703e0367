#pragma once

#include <cstddef>
#include <cstdint>

// Our own declarations of the part of the sherpa-onnx C API that the recognition worker uses
// (online transducer recognition). The library ships no header, and its structs have changed
// layout many times, so the layout is pinned here, checked by the asserts below, and the
// library's version is checked at run time before any of it is used (SherpaOnnxLibrary).
// Layout valid for sherpa-onnx 1.12.12 through 2.0.3 on x86_64 / LP64.
//
// Zero means "default" for almost every numeric field, so configs start zero-filled; no such
// field can be set to 0 on purpose.

namespace orvane::sherpa {

extern "C" {

struct OnlineRecognizer;  // opaque handles of the library
struct OnlineStream;

struct OnlineTransducerModelConfig {
  const char* encoder;
  const char* decoder;
  const char* joiner;
};

struct OnlineParaformerModelConfig {
  const char* encoder;
  const char* decoder;
};

struct OnlineSingleModelConfig {  // zipformer2 CTC, NeMo CTC and T-one CTC share this shape
  const char* model;
};

struct OnlineModelConfig {
  OnlineTransducerModelConfig transducer;
  OnlineParaformerModelConfig paraformer;
  OnlineSingleModelConfig zipformer2Ctc;
  const char* tokens;
  std::int32_t numThreads;
  const char* provider;
  std::int32_t debug;
  const char* modelType;
  const char* modelingUnit;
  const char* bpeVocab;
  const char* tokensBuf;
  std::int32_t tokensBufSize;
  OnlineSingleModelConfig nemoCtc;
  OnlineSingleModelConfig tOneCtc;
};

struct FeatureConfig {
  std::int32_t sampleRate;
  std::int32_t featureDim;
};

struct OnlineCtcFstDecoderConfig {
  const char* graph;
  std::int32_t maxActive;
};

struct HomophoneReplacerConfig {
  const char* dictDir;
  const char* lexicon;
  const char* ruleFsts;
};

struct OnlineRecognizerConfig {
  FeatureConfig featConfig;
  OnlineModelConfig modelConfig;
  const char* decodingMethod;
  std::int32_t maxActivePaths;
  std::int32_t enableEndpoint;
  float rule1MinTrailingSilence;
  float rule2MinTrailingSilence;
  float rule3MinUtteranceLength;
  const char* hotwordsFile;
  float hotwordsScore;
  OnlineCtcFstDecoderConfig ctcFstDecoderConfig;
  const char* ruleFsts;
  const char* ruleFars;
  float blankPenalty;
  const char* hotwordsBuf;
  std::int32_t hotwordsBufSize;
  HomophoneReplacerConfig hr;
};

struct OnlineRecognizerResult {
  const char* text;
  const char* tokens;
  const char* const* tokensArr;
  float* timestamps;
  std::int32_t count;
  const char* json;
};

// Function types, named after the exported symbols without their "SherpaOnnx" prefix. They
// are not noexcept: the library lets C++ exceptions out, and the worker catches them.
using GetVersionStrFn = const char* (*)();
using CreateOnlineRecognizerFn = const OnlineRecognizer* (*)(const OnlineRecognizerConfig*);
using DestroyOnlineRecognizerFn = void (*)(const OnlineRecognizer*);
using CreateOnlineStreamFn = const OnlineStream* (*)(const OnlineRecognizer*);
using CreateOnlineStreamWithHotwordsFn = const OnlineStream* (*)(const OnlineRecognizer*,
                                                                 const char*);
using DestroyOnlineStreamFn = void (*)(const OnlineStream*);
using OnlineStreamAcceptWaveformFn = void (*)(const OnlineStream*, std::int32_t, const float*,
                                              std::int32_t);
using OnlineStreamInputFinishedFn = void (*)(const OnlineStream*);
using IsOnlineStreamReadyFn = std::int32_t (*)(const OnlineRecognizer*, const OnlineStream*);
using DecodeOnlineStreamFn = void (*)(const OnlineRecognizer*, const OnlineStream*);
using GetOnlineStreamResultFn = const OnlineRecognizerResult* (*)(const OnlineRecognizer*,
                                                                  const OnlineStream*);
using DestroyOnlineRecognizerResultFn = void (*)(const OnlineRecognizerResult*);

}  // extern "C"

static_assert(sizeof(void*) == 8, "the pinned layout is the LP64 one");
static_assert(sizeof(OnlineTransducerModelConfig) == 24);
static_assert(sizeof(OnlineParaformerModelConfig) == 16);
static_assert(offsetof(OnlineModelConfig, paraformer) == 24);
static_assert(offsetof(OnlineModelConfig, zipformer2Ctc) == 40);
static_assert(offsetof(OnlineModelConfig, tokens) == 48);
static_assert(offsetof(OnlineModelConfig, numThreads) == 56);
static_assert(offsetof(OnlineModelConfig, provider) == 64);
static_assert(offsetof(OnlineModelConfig, debug) == 72);
static_assert(offsetof(OnlineModelConfig, modelType) == 80);
static_assert(offsetof(OnlineModelConfig, modelingUnit) == 88);
static_assert(offsetof(OnlineModelConfig, bpeVocab) == 96);
static_assert(offsetof(OnlineModelConfig, tokensBuf) == 104);
static_assert(offsetof(OnlineModelConfig, tokensBufSize) == 112);
static_assert(offsetof(OnlineModelConfig, nemoCtc) == 120);
static_assert(offsetof(OnlineModelConfig, tOneCtc) == 128);
static_assert(sizeof(OnlineModelConfig) == 136);
static_assert(offsetof(OnlineRecognizerConfig, modelConfig) == 8);
static_assert(offsetof(OnlineRecognizerConfig, decodingMethod) == 144);
static_assert(offsetof(OnlineRecognizerConfig, maxActivePaths) == 152);
static_assert(offsetof(OnlineRecognizerConfig, enableEndpoint) == 156);
static_assert(offsetof(OnlineRecognizerConfig, rule1MinTrailingSilence) == 160);
static_assert(offsetof(OnlineRecognizerConfig, rule2MinTrailingSilence) == 164);
static_assert(offsetof(OnlineRecognizerConfig, rule3MinUtteranceLength) == 168);
static_assert(offsetof(OnlineRecognizerConfig, hotwordsFile) == 176);
static_assert(offsetof(OnlineRecognizerConfig, hotwordsScore) == 184);
static_assert(offsetof(OnlineRecognizerConfig, ctcFstDecoderConfig) == 192);
static_assert(offsetof(OnlineRecognizerConfig, ruleFsts) == 208);
static_assert(offsetof(OnlineRecognizerConfig, ruleFars) == 216);
static_assert(offsetof(OnlineRecognizerConfig, blankPenalty) == 224);
static_assert(offsetof(OnlineRecognizerConfig, hotwordsBuf) == 232);
static_assert(offsetof(OnlineRecognizerConfig, hotwordsBufSize) == 240);
static_assert(offsetof(OnlineRecognizerConfig, hr) == 248);
static_assert(sizeof(OnlineRecognizerConfig) == 272);
static_assert(offsetof(OnlineRecognizerResult, count) == 32);
static_assert(offsetof(OnlineRecognizerResult, json) == 40);
static_assert(sizeof(OnlineRecognizerResult) == 48);

}  // namespace orvane::sherpa
