#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvane {

// How a message's builder makes its text (see message_builder.h).
enum class MessageKind : std::uint8_t {
  twoWay,         // the Chinese or the English text; arguments ignored
  constant,       // one text in both languages
  withArguments,  // fixed pieces joined with converted arguments
  plural,         // English chooses its one/other form by the argument "count"
};

enum class MessageArgumentType : std::uint8_t { text, number };

// One name of the argument vocabulary and the converter every builder applies to it.
struct MessageArgument {
  std::u16string_view name;
  MessageArgumentType type;
};

inline constexpr std::int16_t kLiteralPiece = -1;

// A piece of a text form: fixed text, or the place of an argument (an index into
// L10nMessageTable::arguments).
struct MessagePiece {
  std::u16string_view text;
  std::int16_t argument = kLiteralPiece;
};

// A run of pieces in L10nMessageTable::pieces.
struct MessageForm {
  std::uint16_t first = 0;
  std::uint16_t count = 0;
};

struct MessageBuilder {
  MessageKind kind;
  std::uint16_t firstArgument;  // the names it reads, a run in builderArguments
  std::uint16_t argumentCount;
  MessageForm english;     // for a plural: the "other" form
  MessageForm englishOne;  // plural only
  MessageForm chinese;
};

// Keys that share a builder give identical texts.
struct MessageEntry {
  std::u16string_view key;
  std::uint16_t builder;
};

// The message table as constant data, generated at build time from ui/l10n/messages.jsonl.
// Entries are sorted by the UTF-16 code units of their keys, so a look-up is a binary search.
struct L10nMessageTable {
  std::span<const MessageArgument> arguments;
  std::span<const std::uint16_t> builderArguments;
  std::span<const MessagePiece> pieces;
  std::span<const MessageBuilder> builders;
  std::span<const MessageEntry> entries;

  // Exact, case-sensitive search; nullptr when the table has no such key.
  const MessageEntry* find(QStringView key) const;
  const MessageBuilder& builderOf(const MessageEntry& entry) const {
    return builders[entry.builder];
  }
  std::span<const MessagePiece> piecesOf(MessageForm form) const {
    return pieces.subspan(form.first, form.count);
  }
  std::span<const std::uint16_t> argumentsOf(const MessageBuilder& builder) const {
    return builderArguments.subspan(builder.firstArgument, builder.argumentCount);
  }
  // The form written back as its template, with "{name}" at each argument's place.
  QString templateOf(MessageForm form) const;
};

extern const L10nMessageTable kL10nMessages;

// A view of table text as a QStringView (the data is UTF-16 already).
inline QStringView toStringView(std::u16string_view text) {
  return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace orvane
