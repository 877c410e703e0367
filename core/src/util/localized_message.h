#pragma once

#include <QMap>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace orvane {

struct LocalizedMessage;

// A message nested as the argument of another, held by value (copies share the immutable
// message; equality compares the messages).
class NestedMessage {
 public:
  NestedMessage(LocalizedMessage message);  // NOLINT(google-explicit-constructor)
  const LocalizedMessage& message() const { return *message_; }
  bool operator==(const NestedMessage& other) const;

 private:
  std::shared_ptr<const LocalizedMessage> message_;
};

// The value of a message argument: a text, an integer, a real number or another message.
using LocalizedArg = std::variant<QString, qint64, double, NestedMessage>;
// Argument name to value.
using LocalizedArgs = QMap<QString, LocalizedArg>;
// Turns a message key and its arguments into text (the message table's look-up).
using LocalizedLookup = std::function<QString(const QString& key, const LocalizedArgs& args)>;

// A user-visible message as logic hands it to the screens: keyed (a key of the message table
// and its arguments) or literal (a text that needs no translation, possibly absent).
struct LocalizedMessage {
  std::optional<QString> messageKey;  // set for a keyed message
  LocalizedArgs args;
  std::optional<QString> literalText;  // a literal message's text; absent reads as empty

  static LocalizedMessage keyed(QString key, LocalizedArgs args = {});
  static LocalizedMessage literal(std::optional<QString> text);

  bool isKeyed() const { return messageKey.has_value(); }

  // A literal gives its text (empty when absent); a keyed message gives its key without a
  // look-up, else the look-up's text for the key and resolvedArgs(lookup). Never fails.
  QString resolve(const LocalizedLookup& lookup) const;
  // The arguments with every nested message replaced by its resolved text.
  LocalizedArgs resolvedArgs(const LocalizedLookup& lookup) const;

  bool operator==(const LocalizedMessage&) const = default;
};

}  // namespace orvane
