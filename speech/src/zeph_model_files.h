#pragma once

#include <QStringList>

namespace orvane {

// The files of an on-device model folder, all required, in the order they are checked and
// reported.
inline constexpr char kZephEncoderFile[] = "encoder-480ms.onnx";
inline constexpr char kZephDecoderFile[] = "decoder-480ms.onnx";
inline constexpr char kZephJoinerFile[] = "joiner-480ms.onnx";
inline constexpr char kZephTokensFile[] = "tokens.txt";
inline constexpr char kZephBpeVocabFile[] = "bpe.vocab";  // must not be empty

inline QStringList zephModelFileNames() {
  return {QString::fromLatin1(kZephEncoderFile), QString::fromLatin1(kZephDecoderFile),
          QString::fromLatin1(kZephJoinerFile), QString::fromLatin1(kZephTokensFile),
          QString::fromLatin1(kZephBpeVocabFile)};
}

}  // namespace orvane
