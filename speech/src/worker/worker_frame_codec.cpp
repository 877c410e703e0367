/*
 * Turns lists of values into length-prefixed frames and cuts an incoming byte stream back into
 * such lists. Encoding recurses through the message into one payload and then puts its size in
 * front. Decoding waits until a whole frame is buffered, then hands it to a parser that checks
 * each read against the payload's end. Both directions rely on the same tag numbers and
 * little-endian layout, so a change to one side needs the matching change to the other.
 */
#include "speech/src/worker/worker_frame_codec.h"

#include <QtEndian>
#include <cstring>

#include "speech/src/worker/worker_protocol_error.h"

namespace orvane {

namespace {

// These numbers travel on the pipe, so reordering them changes the format for both processes.
enum Tag : char { tagNull = 0, tagFalse, tagTrue, tagInt, tagString, tagBytes, tagList };

// The message list itself is at depth 0, so a value at depth 8 is still read and one at depth 9 is
// refused. This bounds the parser's recursion.
constexpr int kMaxDepth = 8;

// Writes the low byte first: 258 becomes 02 01 00 00.
void appendU32(QByteArray& out, quint32 value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.append(bytes, 4);
}

void appendBlob(QByteArray& out, Tag tag, const QByteArray& blob) {
  out.append(tag);
  appendU32(out, static_cast<quint32>(blob.size()));
  out.append(blob);
}

void encodeValue(QByteArray& out, const WorkerValue& value) {
  std::visit(
      [&out](const auto& item) {
        using T = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out.append(tagNull);
        } else if constexpr (std::is_same_v<T, bool>) {
          out.append(item ? tagTrue : tagFalse);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          char bytes[8];
          qToLittleEndian(static_cast<qint64>(item), bytes);
          out.append(tagInt);
          out.append(bytes, 8);
        } else if constexpr (std::is_same_v<T, QString>) {
          appendBlob(out, tagString, item.toUtf8());
        } else if constexpr (std::is_same_v<T, QByteArray>) {
          appendBlob(out, tagBytes, item);
        } else {
          out.append(tagList);
          appendU32(out, static_cast<quint32>(item.size()));
          for (const WorkerValue& element : item)
            encodeValue(out, element);
        }
      },
      value.data);
}

// Reads one value from a complete payload.
class PayloadParser {
 public:
  explicit PayloadParser(QByteArrayView payload) : payload_(payload) {}

  WorkerValue value(int depth) {
    if (depth > kMaxDepth)
      fail("nested too deeply");
    switch (take(1)[0]) {
      case tagNull:
        return {};
      case tagFalse:
        return false;
      case tagTrue:
        return true;
      case tagInt:
        return std::int64_t{qFromLittleEndian<qint64>(take(8).data())};
      case tagString:
        // The inner call reads the length and moves past it, so the outer take starts at the
        // text's first byte.
        return QString::fromUtf8(take(u32()));
      case tagBytes:
        return take(u32()).toByteArray();
      case tagList: {
        const quint32 count = u32();
        // Every item takes at least one byte, which bounds the count before allocating.
        if (count > static_cast<quint32>(payload_.size() - pos_))
          fail("list longer than its frame");
        WorkerList items;
        items.reserve(count);
        for (quint32 i = 0; i < count; ++i)
          items.push_back(value(depth + 1));
        return items;
      }
      default:
        fail("unknown value tag");
    }
  }

  bool atEnd() const { return pos_ == payload_.size(); }

 private:
  [[noreturn]] static void fail(const char* what) {
    throw WorkerProtocolError(QStringLiteral("malformed worker frame: %1").arg(what));
  }

  QByteArrayView take(qsizetype count) {
    // Comparing with the bytes that remain, instead of adding count to pos_, cannot overflow on a
    // huge length.
    if (count < 0 || count > payload_.size() - pos_)
      fail("value runs past the end of its frame");
    // This is a view into the reader's buffer; the text and byte cases copy from it, so finished
    // values do not depend on that buffer.
    QByteArrayView piece = payload_.sliced(pos_, count);
    pos_ += count;
    return piece;
  }

  qsizetype u32() { return static_cast<qsizetype>(qFromLittleEndian<quint32>(take(4).data())); }

  QByteArrayView payload_;
  qsizetype pos_ = 0;
};

}  // namespace

QByteArray encodeWorkerFrame(const WorkerList& message) {
  QByteArray payload;
  // Wrapping the message as a value writes the outer list tag that the reader insists on. A list
  // of one integer takes 1 + 4 + 1 + 8 = 14 payload bytes, so its frame is 18 bytes long.
  encodeValue(payload, WorkerValue(message));
  QByteArray frame;
  frame.reserve(payload.size() + 4);
  appendU32(frame, static_cast<quint32>(payload.size()));
  frame.append(payload);
  return frame;
}

std::optional<WorkerList> WorkerFrameReader::next() {
  if (buffer_.size() < 4)
    return std::nullopt;
  const quint32 length = qFromLittleEndian<quint32>(buffer_.constData());
  // Checked before waiting for the body, or a nonsense length would keep the reader collecting
  // bytes for a frame that never completes.
  if (length > kMaxWorkerFrameBytes)
    throw WorkerProtocolError(QStringLiteral("malformed worker frame: %1 bytes").arg(length));
  if (buffer_.size() - 4 < static_cast<qsizetype>(length))
    return std::nullopt;
  PayloadParser parser(QByteArrayView(buffer_).sliced(4, length));
  WorkerValue value = parser.value(0);
  if (!parser.atEnd() || !value.isList())
    throw WorkerProtocolError(QStringLiteral("malformed worker frame: not one list"));
  // The frame is cut off only after it parsed completely, so a malformed one stays at the front of
  // the buffer.
  buffer_.remove(0, 4 + static_cast<qsizetype>(length));
  return std::get<WorkerList>(std::move(value.data));
}

}  // namespace orvane
