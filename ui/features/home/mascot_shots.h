#pragma once

#include <QPixmap>
#include <QRect>
#include <functional>
#include <utility>
#include <vector>

#include "ui/features/home/home_decorations.h"

class QPainter;

namespace orvane {

// The mascot's poses as painted over what lies behind it, each drawn once and then copied: a
// frame of its motion is one picture put on the screen, not the figure's shapes filled again.
// The pictures are kept while the scene stays (what is behind, the size, the pixel ratio) and
// made again after it changed. A cycle has a bounded number of poses; past kMostShots (a pose
// outside any cycle, colours changing) the oldest pictures go.
class MascotShots {
 public:
  // What every picture was drawn for.
  struct Scene {
    QRect area;            // the part of the backdrop behind the figure
    quint64 revision = 0;  // the backdrop's revision
    QSize size;            // the figure's size
    qreal pixelRatio = 1;
    bool operator==(const Scene&) const = default;
  };
  using PaintBehind = std::function<void(QPainter&)>;

  static constexpr std::size_t kMostShots = 256;

  // The picture of `pose` in `scene`; `behind` paints the backdrop into a new picture.
  const QPixmap& shot(const Scene& scene, const MascotPose& pose, const PaintBehind& behind);
  // Forgets every picture (what is behind changed in a way the scene does not tell).
  void clear();
  std::size_t count() const { return shots_.size(); }
  // How many pictures have been drawn so far.
  quint64 drawn() const { return drawn_; }

 private:
  Scene scene_;
  QPixmap background_;  // what is behind, painted once for the scene
  std::vector<std::pair<MascotPose, QPixmap>> shots_;
  quint64 drawn_ = 0;
};

}  // namespace orvane
