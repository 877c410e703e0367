// Build tool: renders an SVG file into a square PNG of the given size.
//   orvane_render_svg <input.svg> <output.png> <pixels>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <input.svg> <output.png> <pixels>\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  const int pixels = QByteArray(argv[3]).toInt();
  if (!renderer.isValid() || pixels <= 0) {
    std::fprintf(stderr, "cannot render %s\n", argv[1]);
    return 1;
  }
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
  }
  // The format follows the output's suffix (PNG, WebP).
  return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
