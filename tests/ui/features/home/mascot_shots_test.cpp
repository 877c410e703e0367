// The mascot's poses are drawn once and copied after: the picture of a pose is what painting
// the figure over its backdrop gives, a second cycle of the motion draws nothing, and a change
// of what lies behind, of the size or of the pixel ratio draws anew.
#include "ui/features/home/mascot_shots.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/features/home/home_decorations.h"

namespace orvane {
namespace {

const QSize kSize(96, 88);

// The colours are fixed, so two poses differ only through the frame's float offset and eye
// openness.
MascotPose poseOf(const MascotFrame& frame) {
  return MascotPose{QColor(40, 40, 200), QColor(Qt::white), frame.floatOffset, frame.eyeOpenness};
}

// A backdrop with something to see: a gradient across the area.
void paintBehind(QPainter& painter, const QRect& area) {
  // Both the gradient and the fill start at the painter's own origin and use only the area's size.
  // Moving the area therefore leaves the backdrop's pixels as they are.
  QLinearGradient gradient(0, 0, area.width(), area.height());
  gradient.setColorAt(0, QColor(250, 240, 220));
  gradient.setColorAt(1, QColor(180, 200, 240));
  painter.fillRect(QRect(QPoint(0, 0), area.size()), gradient);
}

// The area is captured by value, so the returned callback does not depend on the scene staying
// alive.
MascotShots::PaintBehind behindOf(const MascotShots::Scene& scene) {
  return [area = scene.area](QPainter& painter) { paintBehind(painter, area); };
}

// The reference picture. The image is sized in device pixels, for example 192 x 176 for 96 x 88 at
// ratio 2, and the ratio is set before the painter is made so that drawing stays in logical units.
// A new QImage holds undefined pixels, so the backdrop has to fill it before the figure goes on
// top.
QImage painted(const MascotShots::Scene& scene, const MascotPose& pose) {
  QImage image(scene.size * scene.pixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scene.pixelRatio);
  QPainter painter(&image);
  paintBehind(painter, scene.area);
  paintMascot(painter, QSizeF(scene.size), pose);
  return image;
}

TEST(MascotShotsTest, APoseIsDrawnOnceAndLooksAsPaintedDirectly) {
  const MascotShots::Scene scene{QRect(QPoint(10, 20), kSize), 1, kSize, 1};
  const std::vector<MascotFrame> frames = mascotFrames(kSize.height() / kMascotDesignHeight);
  // Also keeps the indices below valid, as `frames.size() - 1` would wrap around on an empty list.
  ASSERT_GT(frames.size(), 10u);
  MascotShots shots;
  for (int cycle = 0; cycle < 2; ++cycle) {
    for (const MascotFrame& frame : frames)
      shots.shot(scene, poseOf(frame), behindOf(scene));
    // The bound is the same after both cycles: with 30 frames, 60 requests may cause at most 30
    // drawings. Fewer are allowed, for frames that share a picture.
    EXPECT_LE(shots.drawn(), frames.size()) << "cycle " << cycle;
  }
  const quint64 drawnInOneCycle = shots.drawn();
  // As many shots are held as were drawn, so none was dropped during the cycles.
  EXPECT_EQ(shots.count(), drawnInOneCycle);
  for (const std::size_t index : {std::size_t(0), frames.size() / 3, frames.size() - 1}) {
    const MascotPose pose = poseOf(frames[index]);
    // Both pictures are brought to one format, so the comparison is about pixels and not about how
    // they are stored.
    const QImage shot = shots.shot(scene, pose, behindOf(scene))
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(shot, painted(scene, pose)) << "frame " << index;
  }
  EXPECT_EQ(shots.drawn(), drawnInOneCycle);
}

TEST(MascotShotsTest, AChangedSceneIsDrawnAnew) {
  const MascotShots::Scene first{QRect(QPoint(10, 20), kSize), 1, kSize, 1};
  struct Case {
    const char* change;
    MascotShots::Scene scene;
  };
  // In the first two cases the backdrop has the same pixels as before, so the picture alone could
  // not show a missed redraw; the count of drawings does.
  const Case cases[] = {
      {"the backdrop painted anew", {first.area, 2, kSize, 1}},
      {"the figure moved on the backdrop", {first.area.translated(0, 30), 1, kSize, 1}},
      {"another size", {QRect(first.area.topLeft(), kSize * 2), 1, kSize * 2, 1}},
      {"another pixel ratio", {first.area, 1, kSize, 2}},
  };
  const MascotPose pose = poseOf(MascotFrame{0, -3, 0.5});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    MascotShots shots;
    shots.shot(first, pose, behindOf(first));
    const QImage shot = shots.shot(c.scene, pose, behindOf(c.scene))
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(shots.drawn(), 2u);
    // One shot is left after two drawings: the new scene's shot replaces the earlier scene's and
    // does not pile up beside it.
    EXPECT_EQ(shots.count(), 1u);
    EXPECT_EQ(shot, painted(c.scene, pose));
  }
}

}  // namespace
}  // namespace orvane
