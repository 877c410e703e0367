#pragma once

namespace orvane {

// What the cloud offers for dictation: nothing usable, recorded files only (batch), or the
// live streaming protocol; unknown until asked. Never stored, never compared by order.
enum class CloudVoiceAvailability { unknown, unavailable, batch, streaming };

}  // namespace orvane
