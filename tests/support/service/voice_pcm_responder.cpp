#include "tests/support/service/voice_pcm_responder.h"

#include <nlohmann/json.hpp>

namespace orvane::test {

namespace voice_pcm_double {

namespace {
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
  const auto object = nlohmann::json::parse(startMessage.toStdString(), nullptr, false);
  if (!object.is_object() || !object.contains("client_request_id") ||
      !object["client_request_id"].is_string())
    return {};
  return QString::fromStdString(object["client_request_id"].get<std::string>());
}

}  // namespace voice_pcm_double

void answerVoicePcmAtOnce(WebSocketPeer& peer, QString finalText) {
  peer.onBinary = [](WebSocketPeer& self, const QByteArray&) {
    self.sendText(voice_pcm_double::ack(self.binaryBytes()));
  };
  peer.onText = [finalText](WebSocketPeer& self, const QString& text) {
    const auto object = nlohmann::json::parse(text.toStdString(), nullptr, false);
    const std::string type = object.is_object() ? object.value("type", "") : "";
    if (type == "start") {
      self.sendText(voice_pcm_double::ready());
    } else if (type == "finish") {
      self.sendText(voice_pcm_double::final(
          voice_pcm_double::clientRequestIdOf(self.texts().value(0)), finalText));
    }
  };
}

}  // namespace orvane::test
