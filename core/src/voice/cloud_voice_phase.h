#pragma once

#include <array>

#include "core/src/util/wire_enum.h"

namespace orvane {

// The step a cloud voice run is in, named in its diagnostics.
enum class CloudVoicePhase {
  credential,
  capabilities,
  batch,  // the service takes recorded files only
  websocketConnect,
  awaitReady,
  streaming,
  audioDrain,  // recording stopped; the rest of the audio is going out
  awaitFinal,  // the finish message is sent
};

template <>
struct WireNames<CloudVoicePhase> {
  static constexpr std::string_view type = "CloudVoicePhase";
  static constexpr auto table = std::to_array<WireName<CloudVoicePhase>>({
      {CloudVoicePhase::credential, "credential"},
      {CloudVoicePhase::capabilities, "capabilities"},
      {CloudVoicePhase::batch, "batch"},
      {CloudVoicePhase::websocketConnect, "websocket_connect"},
      {CloudVoicePhase::awaitReady, "await_ready"},
      {CloudVoicePhase::streaming, "streaming"},
      {CloudVoicePhase::audioDrain, "audio_drain"},
      {CloudVoicePhase::awaitFinal, "await_final"},
  });
};

}  // namespace orvane
