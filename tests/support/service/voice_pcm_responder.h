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

// As answerVoicePcmAtOnce, but the final text is `finalText` only once some audio frame held a
// sample louder than silence, and empty for silence alone: a service that heard no words.
void answerVoicePcmHearingSpeech(WebSocketPeer& peer, QString finalText);

// Whether s16le `pcm` holds a sample whose magnitude is over the silence floor.
bool pcmHoldsSound(const QByteArray& pcm);

}  // namespace orvane::test
