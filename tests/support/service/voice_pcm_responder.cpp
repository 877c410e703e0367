/*
 * Plays the service side of a voice stream by installing hooks on a WebSocketPeer. Text messages
 * drive the session: "start" is answered with ready and "finish" with the final text, while binary
 * frames are acknowledged as they come. Both public responders share answerVoicePcm() and differ
 * in what they do with the audio and how they choose the final text. The message builders can also
 * be used alone by a script that answers by hand.
 */
#include "tests/support/service/voice_pcm_responder.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

namespace orvane::test {

namespace voice_pcm_double {

namespace {
// `ordered_json` keeps the keys in the order given, so "type" comes first, and dump() without an
// indent puts the message on one line.
QByteArray compact(const nlohmann::ordered_json& object) {
  return QByteArray::fromStdString(object.dump());
}
}  // namespace

QByteArray ready(int version) {
  return compact({{"type", "ready"}, {"version", version}});
}

QByteArray ack(qint64 audioBytes) {
  return compact({{"type", "audio_ack"}, {"audio_bytes", audioBytes}});
}

QByteArray partial(const QString& text) {
  return compact({{"type", "partial"}, {"text", text.toStdString()}});
}

QByteArray final(const QString& clientRequestId, const QString& text) {
  return compact({{"type", "final"},
                  {"client_request_id", clientRequestId.toStdString()},
                  {"text", text.toStdString()}});
}

QByteArray error(int status, const QString& code) {
  return compact({{"type", "error"}, {"status", status}, {"code", code.toStdString()}});
}

QString clientRequestIdOf(const QString& startMessage) {
  // The `false` turns exceptions off: text that is not JSON gives a discarded value, which fails
  // is_object() and ends as an empty id.
  const auto object = nlohmann::json::parse(startMessage.toStdString(), nullptr, false);
  if (!object.is_object() || !object.contains("client_request_id") ||
      !object["client_request_id"].is_string())
    return {};
  return QString::fromStdString(object["client_request_id"].get<std::string>());
}

}  // namespace voice_pcm_double

namespace {

// Dither and rounding stay under this; speech goes well over it.
constexpr int kSilenceFloor = 256;

}  // namespace

bool pcmHoldsSound(const QByteArray& pcm) {
  // Two bytes per sample; an odd last byte is ignored.
  for (qsizetype at = 0; at + 1 < pcm.size(); at += 2) {
    // Read as unsigned, since a signed char of 0x80 or more would spread its sign over the high
    // byte when combined.
    const auto low = static_cast<unsigned char>(pcm[at]);
    const auto high = static_cast<unsigned char>(pcm[at + 1]);
    // Low byte first: 01 01 is 257 and counts as sound, while 00 01 is 256 and 00 FF is -256, both
    // still silence.
    const auto sample = static_cast<qint16>(static_cast<quint16>(low | (high << 8)));
    if (sample > kSilenceFloor || sample < -kSilenceFloor)
      return true;
  }
  return false;
}

namespace {

// Answers at once: ready after the start message, an acknowledgement after each audio frame
// (first shown to `hear`), and the text `finalText` gives after the finish message.
void answerVoicePcm(WebSocketPeer& peer, std::function<void(const QByteArray&)> hear,
                    std::function<QString()> finalText) {
  peer.onBinary = [hear](WebSocketPeer& self, const QByteArray& audio) {
    hear(audio);
    // The peer adds a frame to its total before calling the hook, so this acknowledges the running
    // sum: two frames of 640 bytes give 640, then 1280.
    self.sendText(voice_pcm_double::ack(self.binaryBytes()));
  };
  peer.onText = [finalText](WebSocketPeer& self, const QString& text) {
    const auto object = nlohmann::json::parse(text.toStdString(), nullptr, false);
    // Text that is not a JSON object gets an empty type and, like an unknown type, no answer.
    const std::string type = object.is_object() ? object.value("type", "") : "";
    if (type == "start") {
      self.sendText(voice_pcm_double::ready());
    } else if (type == "finish") {
      // The id comes from the first text message of the session, so the start message must have
      // been sent first. `finalText` is called only now, after the audio that came before.
      self.sendText(voice_pcm_double::final(
          voice_pcm_double::clientRequestIdOf(self.texts().value(0)), finalText()));
    }
  };
}

}  // namespace

void answerVoicePcmAtOnce(WebSocketPeer& peer, QString finalText) {
  answerVoicePcm(
      peer, [](const QByteArray&) {}, [finalText] { return finalText; });
}

void answerVoicePcmHearingSpeech(WebSocketPeer& peer, QString finalText) {
  // Shared by the two lambdas: one sets it as frames arrive, the other reads it at the finish.
  // Once true it stays true, and later frames are no longer scanned.
  auto heard = std::make_shared<bool>(false);
  answerVoicePcm(
      peer, [heard](const QByteArray& audio) { *heard = *heard || pcmHoldsSound(audio); },
      [heard, finalText] { return *heard ? finalText : QString(); });
}

}  // namespace orvane::test
