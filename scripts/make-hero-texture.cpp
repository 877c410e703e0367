// Writes the home backdrop's paper texture (ui/assets/brand/HeroTexture.webp), deterministically:
//   g++ -std=c++20 -fPIC scripts/make-hero-texture.cpp $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen ./a.out ui/assets/brand/HeroTexture.webp
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <cmath>
#include <vector>
// A soft paper texture: smooth value noise in a few octaves plus a fine grain, light grey.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const int w = 512, h = 578;
  QRandomGenerator rng(20261217);
  auto lattice = [&](int cells) {
    std::vector<float> g((cells + 1) * (cells + 1));
    for (auto& v : g)
      v = float(rng.generateDouble());
    return g;
  };
  struct Octave {
    int cells;
    float weight;
    std::vector<float> g;
  };
  std::vector<Octave> octaves;
  for (auto [c, wgt] :
       std::vector<std::pair<int, float>>{{4, 0.45f}, {9, 0.3f}, {23, 0.15f}, {61, 0.1f}})
    octaves.push_back({c, wgt, lattice(c)});
  auto smooth = [](float t) { return t * t * (3 - 2 * t); };
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float v = 0;
      for (auto& o : octaves) {
        float fx = float(x) / w * o.cells, fy = float(y) / h * o.cells;
        int ix = int(fx), iy = int(fy);
        float tx = smooth(fx - ix), ty = smooth(fy - iy);
        auto at = [&](int a, int b) { return o.g[b * (o.cells + 1) + a]; };
        float top = at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx;
        float bot = at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx;
        v += o.weight * (top * (1 - ty) + bot * ty);
      }
      float grain = float(rng.generateDouble()) - 0.5f;
      float value = 0.80f + 0.16f * (v - 0.5f) * 2.2f + 0.06f * grain;
      int c = std::clamp(int(value * 255), 0, 255);
      img.setPixel(x, y, qRgb(c, c, std::max(0, c - 4)));
    }
  return img.save(argv[1], "WEBP", 88) ? 0 : 1;
}
