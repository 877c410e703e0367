/*
 * Checks the structure of an ONNX model by walking its protobuf fields, without a generated
 * parser. WireReader splits one message into fields, and forEachField hands them to a visitor,
 * which walks nested messages the same way. Each nested walk gets the file offset of its bytes, so
 * errors name a position in the whole file. readOnnxModel collects counts and names during the
 * walk and judges them at the end, because protobuf fields may come in any order.
 */
#include "speech/src/worker/onnx_model_reader.h"

#include <QSet>
#include <cstdint>
#include <functional>

namespace orvane {

namespace {

// Field numbers of the ONNX protobuf schema (onnx.proto3) that the check reads.
constexpr int kModelIrVersion = 1;
constexpr int kModelGraph = 7;
constexpr int kModelMetadataProps = 14;
constexpr int kGraphNode = 1;
constexpr int kGraphInitializer = 5;
constexpr int kGraphInput = 11;
constexpr int kGraphOutput = 12;
constexpr int kEntryKey = 1;
constexpr int kEntryValue = 2;
constexpr int kTensorName = 8;
constexpr int kValueInfoName = 1;

// Wire types 3 and 4, protobuf's old group markers, are absent and so end in "unsupported wire
// type".
enum WireType { varint = 0, fixed64 = 1, lengthDelimited = 2, fixed32 = 5 };

struct Field {
  int number = 0;
  int wireType = 0;
  std::uint64_t value = 0;    // varint and fixed fields
  QByteArrayView bytes;       // length-delimited fields
  qsizetype bytesOffset = 0;  // where `bytes` begins in the file, for error messages
};

// Walks the fields of one message; every field must lie inside the message's bytes.
class WireReader {
 public:
  WireReader(QByteArrayView bytes, qsizetype base) : bytes_(bytes), base_(base) {}

  // Reads one field and returns false only when the message ends exactly between two fields.
  // `value` and `bytes` may still hold an earlier field's data, so callers must check wireType
  // before using them.
  bool next(Field& field) {
    if (pos_ == bytes_.size())
      return false;
    const std::uint64_t key = readVarint();
    // The key packs the field number above a three-bit wire type: 0x3A is 58, giving number 7 (58
    // >> 3) and type 2 (58 & 7), the model's graph.
    field.number = static_cast<int>(key >> 3);
    field.wireType = static_cast<int>(key & 7);
    // The limit is tested on the full 64-bit key, because the cast to int could turn an oversized
    // number into a valid-looking one.
    if (field.number <= 0 || key >> 3 > 0x1FFFFFFF)
      fail("invalid field number");
    field.bytesOffset = 0;
    switch (field.wireType) {
      case varint:
        field.value = readVarint();
        break;
      case fixed64:
        skip(8);
        break;
      case fixed32:
        skip(4);
        break;
      case lengthDelimited: {
        const std::uint64_t length = readVarint();
        // Compared as unsigned before any cast, so a huge length cannot turn negative and pass.
        if (length > static_cast<std::uint64_t>(bytes_.size() - pos_))
          fail("field runs past the end");
        field.bytesOffset = base_ + pos_;
        field.bytes = bytes_.sliced(pos_, static_cast<qsizetype>(length));
        pos_ += static_cast<qsizetype>(length);
        break;
      }
      default:
        fail("unsupported wire type");
    }
    return true;
  }

  [[noreturn]] void fail(const char* what) const {
    throw OnnxFormatError(QStringLiteral("not a valid ONNX model (%1 at byte %2)")
                              .arg(QString::fromLatin1(what))
                              .arg(base_ + pos_));
  }

 private:
  std::uint64_t readVarint() {
    std::uint64_t value = 0;
    // Seven bits per byte, lowest group first, with the high bit meaning that more follow: 0xAC
    // 0x02 is 44 + (2 << 7) = 300. The loop allows ten bytes, enough for 64 bits.
    for (int shift = 0; shift < 64; shift += 7) {
      if (pos_ == bytes_.size())
        fail("field runs past the end");
      const auto byte = static_cast<unsigned char>(bytes_[pos_++]);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0)
        return value;
    }
    fail("overlong varint");
  }

  void skip(qsizetype count) {
    if (count > bytes_.size() - pos_)
      fail("field runs past the end");
    pos_ += count;
  }

  QByteArrayView bytes_;
  qsizetype base_;
  qsizetype pos_ = 0;
};

// Visits every field of a message held in `field.bytes`.
void forEachField(QByteArrayView bytes, qsizetype base,
                  const std::function<void(const Field&)>& visit) {
  WireReader reader(bytes, base);
  Field field;
  while (reader.next(field))
    visit(field);
}

void requireLengthDelimited(const Field& field, qsizetype base) {
  if (field.wireType != lengthDelimited)
    WireReader({}, base).fail("message field of the wrong type");
}

// The text of a string field of a nested message, or empty.
QString stringField(const Field& message, int number) {
  // Walks the whole message even after a match, so a malformed field later in it still throws, and
  // the last of several matching fields wins.
  QString text;
  forEachField(message.bytes, message.bytesOffset, [&](const Field& field) {
    if (field.number == number && field.wireType == lengthDelimited)
      text = QString::fromUtf8(field.bytes);
  });
  return text;
}

}  // namespace

OnnxModelSummary readOnnxModel(QByteArrayView bytes) {
  OnnxModelSummary summary;
  bool hasIrVersion = false;
  int graphs = 0;
  int nodes = 0;
  QStringList inputs;
  QSet<QString> initializers;

  forEachField(bytes, 0, [&](const Field& field) {
    if (field.number == kModelIrVersion && field.wireType == varint) {
      hasIrVersion = field.value > 0;
    } else if (field.number == kModelMetadataProps) {
      requireLengthDelimited(field, field.bytesOffset);
      // A missing key or value is stored as an empty string, and a repeated key keeps its last
      // value.
      summary.metadata.insert(stringField(field, kEntryKey), stringField(field, kEntryValue));
    } else if (field.number == kModelGraph) {
      requireLengthDelimited(field, field.bytesOffset);
      ++graphs;
      forEachField(field.bytes, field.bytesOffset, [&](const Field& part) {
        switch (part.number) {
          case kGraphNode:
            requireLengthDelimited(part, part.bytesOffset);
            // The empty visitor is deliberate: walking the node's fields is the check, as it
            // throws if one is malformed. Messages nested deeper are not opened.
            forEachField(part.bytes, part.bytesOffset, [](const Field&) {});
            ++nodes;
            break;
          case kGraphInitializer:
            requireLengthDelimited(part, part.bytesOffset);
            initializers.insert(stringField(part, kTensorName));
            break;
          case kGraphInput:
            requireLengthDelimited(part, part.bytesOffset);
            inputs.append(stringField(part, kValueInfoName));
            break;
          case kGraphOutput:
            requireLengthDelimited(part, part.bytesOffset);
            forEachField(part.bytes, part.bytesOffset, [](const Field&) {});
            ++summary.graphOutputs;
            break;
          default:
            break;
        }
      });
    }
  });

  if (!hasIrVersion)
    throw OnnxFormatError(QStringLiteral("not a valid ONNX model (no IR version)"));
  // A second graph is refused as well as a missing one, since the counts above would mix the two.
  if (graphs != 1 || nodes == 0)
    throw OnnxFormatError(QStringLiteral("not a valid ONNX model (no graph)"));
  // A model may list its initializers among the inputs too. They are taken out only now, when all
  // names are known: inputs x and w with an initializer w count as one input.
  for (const QString& name : inputs) {
    if (!initializers.contains(name))
      ++summary.graphInputs;
  }
  return summary;
}

}  // namespace orvane
