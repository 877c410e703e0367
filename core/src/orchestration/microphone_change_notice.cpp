/*
 * Shows a microphone change on the capsule and restores the earlier display after kShowTime.
 */
#include "core/src/orchestration/microphone_change_notice.h"

#include "core/src/orchestration/failure_wording.h"

namespace orvane {

void MicrophoneChangeNotice::say(const QString& microphone, OverlayListening listening) {
  OverlayListening shown = listening;
  shown.notice = microphoneChangedWording(microphone);
  host_.showOverlay(shown);
  slot_.arm(scheduler_.after(kShowTime, [this, shown, listening] {
    slot_.cancel();
    // Compared by value with what was shown: a differing state means something newer is on the
    // capsule, which must not be overwritten.
    if (host_.state()->overlayState == OverlayState(shown))
      host_.showOverlay(listening);
  }));
}

}  // namespace orvane
