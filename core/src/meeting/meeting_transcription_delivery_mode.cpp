/*
 * Decides whether meetings are transcribed as a stream or as a polled job. The stored preference
 * is read first and handed to a resolver that lets an environment variable override it.
 */
#include "core/src/meeting/meeting_transcription_delivery_mode.h"

#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_key_registry.h"

namespace orvane::meeting_transcription_delivery_mode {

MeetingTranscriptionDeliveryMode current(const SettingsStore& settings,
                                         const QProcessEnvironment& environment) {
  return resolve(environment,
                 settings.getBool(settings_registry::meetingStreamingTranscriptionEnabled.name));
}

MeetingTranscriptionDeliveryMode resolve(const QProcessEnvironment& environment,
                                         std::optional<bool> stored) {
  const QString name = QString::fromLatin1(kEnvironmentVariable);
  // Presence counts, not content: a variable set to "" or "no" gives nonStreaming even when the
  // stored value is true. With neither source, the result is nonStreaming.
  const bool streaming =
      environment.contains(name) ? isTruthy(environment.value(name)) : stored.value_or(false);
  return streaming ? MeetingTranscriptionDeliveryMode::streaming
                   : MeetingTranscriptionDeliveryMode::nonStreaming;
}

bool isTruthy(const QString& text) {
  // " On " counts as true; an unlisted word such as "enabled" counts as false.
  const QString value = text.trimmed().toLower();
  return value == u"1" || value == u"true" || value == u"yes" || value == u"on";
}

}  // namespace orvane::meeting_transcription_delivery_mode
