#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace orvane {

// The "voice-pcm-v1" stream protocol: after a JSON start message the client sends raw PCM
// (16 kHz, mono, signed 16-bit little-endian) in binary frames, the service acknowledges the
// bytes it has taken, sends partial texts, and after the client's finish message the final
// text. Every service message is a JSON object in a text frame, named by "type".
namespace voice_pcm {

inline constexpr char kPath[] = "api/client/v1/voice/transcription-stream";
inline constexpr char kLanguage[] = "zh-CN";
inline constexpr int kSampleRate = 16'000;
inline constexpr qsizetype kFrameBytes = 3'200;              // 100 ms
inline constexpr qint64 kMaxUnacknowledgedBytes = 64'000;    // 2 s
inline constexpr qint64 kBufferLimitBytes = 960'000;         // 30 s
inline constexpr qint64 kStartupBufferLimitBytes = 384'000;  // 12 s
inline constexpr qsizetype kMaxServerTextLength = 1'048'576;

QByteArray startMessage(const QString& clientRequestId, const QStringList& hotWords);
QByteArray finishMessage(qint64 audioBytes);
QByteArray cancelMessage();

// Service messages as they arrived; a member that is missing or of the wrong type is absent,
// for the run to judge against its state.
struct Ready {
  std::optional<qint64> version;  // integers only
};
struct AudioAck {
  std::optional<qint64> audioBytes;
};
struct Partial {
  std::optional<QString> text;
};
struct Final {
  std::optional<QString> clientRequestId;
  std::optional<QString> text;
};
struct Error {
  std::optional<qint64> status;
  std::optional<QString> code;
};
struct Unknown {
  QString type;
};
using ServerMessage = std::variant<Ready, AudioAck, Partial, Final, Error, Unknown>;

// A service message, or the failure reason of a frame that is not one: "invalid_server_frame"
// for text over kMaxServerTextLength characters or text that is not a JSON object,
// "invalid_server_message" for an object without a text "type".
struct ParsedServerMessage {
  std::optional<ServerMessage> message;
  QString failureReason;
};
ParsedServerMessage parseServerMessage(const QString& text);

// "status" 400-599 and "code" matching ^[a-z][a-z0-9_]{0,79}$.
bool isValidServerError(const Error& error);

}  // namespace voice_pcm
}  // namespace orvane
