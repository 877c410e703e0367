/*
 * Looks up a pose among the pictures kept for the current scene and paints it only when it is
 * absent.
 */
#include "ui/features/home/mascot_shots.h"

#include <QPainter>
#include <algorithm>

namespace orvane {

// The returned reference holds only until the next call of shot or clear, which may move or
// destroy the stored pictures.
const QPixmap& MascotShots::shot(const Scene& scene, const MascotPose& pose,
                                 const PaintBehind& behind) {
  if (!(scene == scene_)) {
    clear();
    scene_ = scene;
  }
  const auto kept = std::find_if(shots_.begin(), shots_.end(),
                                 [&pose](const auto& shot) { return shot.first == pose; });
  if (kept != shots_.end())
    return kept->second;
  if (shots_.size() >= kMostShots)
    shots_.erase(shots_.begin());
  const auto blank = [&scene] {
    // A figure of 40 by 50 at ratio 2 gets 80 by 100 real pixels, yet is still painted in 40 by 50
    // coordinates.
    QPixmap picture(scene.size * scene.pixelRatio);
    picture.setDevicePixelRatio(scene.pixelRatio);
    return picture;
  };
  if (behind && background_.isNull()) {
    background_ = blank();
    QPainter painter(&background_);
    behind(painter);
  }
  QPixmap picture = behind ? background_.copy() : blank();
  picture.setDevicePixelRatio(scene.pixelRatio);
  // A new pixmap's content is undefined until it is filled.
  if (!behind)
    picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    paintMascot(painter, QSizeF(scene.size), pose);
  }
  ++drawn_;
  shots_.emplace_back(pose, std::move(picture));
  return shots_.back().second;
}

void MascotShots::clear() {
  shots_.clear();
  background_ = QPixmap();
}

}  // namespace orvane
