/*
 * Describes a refused content object by a kind for code and a description for people. A static
 * factory picks both together, and the kind's wire name from the table below goes into the text of
 * toString().
 */
#pragma once

#include <QString>
#include <array>

#include "core/src/util/orvane_exception.h"
#include "core/src/util/wire_enum.h"

namespace orvane {

// Why an encrypted content object was refused or could not be made. The encryptor raises only
// invalidKeySize; the other kinds name the checks a reader of the format makes.
enum class ContentCryptoErrorKind {
  invalidKeySize,
  invalidBlockSize,
  headerTooShort,
  magicMismatch,
  unknownVersion,
  reservedBitsSet,
  // Carries two numbers, the version expected and the one found.
  dekVersionMismatch,
  // The data ended before a block marked as final was read.
  truncated,
  blockAuthenticationFailed,
};

// Gives each kind its text name for toWireName(). A new kind needs a row here as well; the array
// takes its length from the rows, so this declaration alone does not reveal a forgotten one.
template <>
struct WireNames<ContentCryptoErrorKind> {
  static constexpr std::string_view type = "ContentCryptoErrorKind";
  static constexpr auto table = std::to_array<WireName<ContentCryptoErrorKind>>({
      {ContentCryptoErrorKind::invalidKeySize, "invalidKeySize"},
      {ContentCryptoErrorKind::invalidBlockSize, "invalidBlockSize"},
      {ContentCryptoErrorKind::headerTooShort, "headerTooShort"},
      {ContentCryptoErrorKind::magicMismatch, "magicMismatch"},
      {ContentCryptoErrorKind::unknownVersion, "unknownVersion"},
      {ContentCryptoErrorKind::reservedBitsSet, "reservedBitsSet"},
      {ContentCryptoErrorKind::dekVersionMismatch, "dekVersionMismatch"},
      {ContentCryptoErrorKind::truncated, "truncated"},
      {ContentCryptoErrorKind::blockAuthenticationFailed, "blockAuthenticationFailed"},
  });
};

// The constructor is private, so a new exception comes from a factory and its kind and description
// always match.
class ContentCryptoException : public OrvaneException {
 public:
  // `actual` is the key's length in bytes.
  static ContentCryptoException invalidKeySize(qint64 actual);
  static ContentCryptoException invalidBlockSize(qint64 blockSize);
  static ContentCryptoException headerTooShort();
  static ContentCryptoException magicMismatch();
  static ContentCryptoException unknownVersion(qint64 version);
  static ContentCryptoException reservedBitsSet();
  static ContentCryptoException dekVersionMismatch(qint64 expected, qint64 actual);
  static ContentCryptoException truncated();
  static ContentCryptoException blockAuthenticationFailed(qint64 blockIndex);

  ContentCryptoErrorKind kind() const noexcept { return kind_; }

  // "ContentCryptoException(<kind>): <description>".
  QString toString() const override;

 private:
  // The description becomes the base class's message(), which toString() reads back.
  ContentCryptoException(ContentCryptoErrorKind kind, QString description)
      : OrvaneException(std::move(description)), kind_(kind) {}

  ContentCryptoErrorKind kind_;
};

}  // namespace orvane
