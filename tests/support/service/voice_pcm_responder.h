#pragma once

#include <QByteArray>
#include <QString>

#include "tests/support/service/web_socket_peer.h"

namespace orvane::test {

// Service messages of the "voice-pcm-v1" stream, for scripted sessions.
namespace voice_pcm_double {
QByteArray ready(int version = 1);
QByteArray ack(qint64 audioBytes);
QByteArray partial(const QString& text);
QByteArray final(const QString& clientRequestId, const QString& text);
QByteArray error(int status, const QString& code);
// The "client_request_id" of a start message; empty when there is none.
QString clientRequestIdOf(const QString& startMessage);
}  // namespace voice_pcm_double

// A "voice-pcm-v1" service that answers at once: ready after the start message, an
// acknowledgement of every byte after each audio frame, and `finalText` after the finish
// message.
void answerVoicePcmAtOnce(WebSocketPeer& peer, QString finalText);

}  // namespace orvane::test
