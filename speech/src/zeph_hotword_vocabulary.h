#pragma once

#include <QSet>
#include <QString>
#include <optional>

namespace orvane {

// The token set of the model's sub-word vocabulary ("bpe.vocab"), used to tell whether a
// vocabulary term can be spelled with the model's tokens at all.
class ZephHotwordVocabulary {
 public:
  // None when the file is missing, empty or unreadable.
  static std::optional<ZephHotwordVocabulary> fromFile(const QString& path);
  // One token per line: the part before the first tab, or before the first space when the
  // line has no tab; CR LF line ends read as LF. None when no token is found.
  static std::optional<ZephHotwordVocabulary> fromText(const QString& text);

  // A character-level test on the term's hot-word line: a piece that is one CJK ideograph
  // needs "▁" + the ideograph; any other piece needs its first character with or without
  // "▁" and every later character alone. An empty line is not encodable.
  bool isEncodable(const QString& term) const;

  const QSet<QString>& tokens() const { return tokens_; }

 private:
  explicit ZephHotwordVocabulary(QSet<QString> tokens) : tokens_(std::move(tokens)) {}

  QSet<QString> tokens_;
};

}  // namespace orvane
