#pragma once

#include <QString>

namespace orvane {

// The project's own check of a model folder before the speech library loads it. The library
// reports only missing files cleanly: a truncated or corrupt model, missing metadata, or a
// token table that does not cover the model's vocabulary ends the whole process inside it.
// This check refuses those cases first:
// - the three .onnx files must be well-formed ONNX models with a graph;
// - the encoder must carry the zipformer2 metadata, with as many inputs and outputs as its
//   layer count implies; the decoder its vocabulary and context sizes, with one input; the
//   joiner two inputs;
// - "tokens.txt" must hold "symbol id" lines that name every id below the vocabulary size;
// - every line of "bpe.vocab" must be a token and a score.
// Throws SpeechRecognitionException: `modelMissing` with the file name when a file is gone,
// `recognizerCreationFailed` naming the file and the fault otherwise.
void checkZephModelFolder(const QString& folder);

}  // namespace orvane
