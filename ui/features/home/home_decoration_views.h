#pragma once

#include <QImage>

#include "ui/app/widgets/themed_widget.h"
#include "ui/features/home/home_decorations.h"

class QVariantAnimation;

namespace orvane {

class MotionPolicy;

// The blocky figure beside the greeting: its floating block bobs and its eyes blink, each on
// a 3 s cycle, while the motion policy allows animations; otherwise it stands still with its
// eyes open. A change of the policy starts or stops both without recreating the view.
class Mascot : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kCycleMs = 3000;

  Mascot(const Theme& theme, MotionPolicy& motion, QWidget* parent = nullptr);

  bool isAnimating() const;
  MascotPose pose() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow(bool allowed);

  QVariantAnimation* float_;
  QVariantAnimation* blink_;
  bool animating_ = false;
  MascotPose painted_;
};

// The backdrop behind the home page's content: page colour, glow, the texture and the bottom
// fade. The themed and masked texture is prepared once per picture and brightness.
class HeroBackdrop : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr const char* kTextureAsset = "assets/brand/HeroTexture.webp";

  explicit HeroBackdrop(const Theme& theme, QWidget* parent = nullptr);

  // The picture as decoded (null when it could not be read).
  const QImage& texture() const { return texture_; }
  // The picture as this theme draws it.
  const QImage& themedTexture() const { return themed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void themeChanged() override;

 private:
  void prepareTexture();

  QImage texture_;
  QImage themed_;
  QImage layer_;
  bool themedDark_ = false;
};

}  // namespace orvane
