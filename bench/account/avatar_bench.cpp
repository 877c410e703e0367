// The square avatar of a 6000 x 4000 JPEG beside a full-size decode of the same file.
//   avatar_bench                              time of each (Google Benchmark)
//   avatar_bench --peak-memory square|full    makes the photo in a child process, then does one
//                                             operation and prints its time and the growth of
//                                             the peak resident memory it caused
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "ui/features/account/square_avatar_png.h"

namespace {

// At the 4 bytes per pixel of Format_RGB32, one full-size image takes 96,000,000 bytes, about 92
// MiB, so holding it whole shows clearly in the peak.
constexpr QSize kPhotoSize(6000, 4000);

QByteArray makePhoto() {
  QImage photo(kPhotoSize, QImage::Format_RGB32);
  QPainter painter(&photo);
  QLinearGradient gradient(0, 0, kPhotoSize.width(), kPhotoSize.height());
  gradient.setColorAt(0, QColor(0xE8, 0x9F, 0x71));
  gradient.setColorAt(1, QColor(0x2C, 0x4A, 0x9E));
  // The fill covers every pixel, which matters because the QImage constructor leaves them
  // uninitialised.
  painter.fillRect(photo.rect(), gradient);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRect(2000, 800, 2000, 2400));
  painter.end();
  QByteArray jpeg;
  QBuffer out(&jpeg);
  out.open(QIODevice::WriteOnly);
  photo.save(&out, "JPEG", 90);
  return jpeg;
}

// Made on the first call and then shared. The benchmarks call it ahead of their loops, so making
// the photo is not timed.
const QByteArray& photo() {
  static const QByteArray bytes = makePhoto();
  return bytes;
}

void BM_SquareAvatarPng(benchmark::State& state) {
  const QByteArray& jpeg = photo();
  for (auto _ : state)
    benchmark::DoNotOptimize(orvane::squareAvatarPngNow(jpeg));
}
BENCHMARK(BM_SquareAvatarPng)->Unit(benchmark::kMillisecond);

void BM_FullSizeDecode(benchmark::State& state) {
  const QByteArray& jpeg = photo();
  for (auto _ : state) {
    QImage image;
    image.loadFromData(jpeg, "JPEG");
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_FullSizeDecode)->Unit(benchmark::kMillisecond);

// On Linux ru_maxrss is in KiB. It is a high-water mark that does not fall when memory is freed.
long peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int runPeakMemory(const char* mode, const char* self) {
  // The photo is made by another process, so that making it leaves no peak here.
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("photo.jpg"));
  // Starts this same program again and waits for it to end. A child that cannot start or crashes
  // gives a negative result, which also ends here.
  if (QProcess::execute(QString::fromLocal8Bit(self), {QStringLiteral("--make-photo"), path}) != 0)
    return 1;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return 1;
  const QByteArray jpeg = file.readAll();
  // Read after the JPEG bytes are loaded, so that they belong to the baseline and not to the
  // growth.
  const long before = peakResidentKiB();
  QElapsedTimer timer;
  timer.start();
  if (std::strcmp(mode, "full") == 0) {
    QImage image;
    image.loadFromData(jpeg, "JPEG");
    std::printf("decoded %dx%d\n", image.width(), image.height());
  } else {
    const QByteArray png = orvane::squareAvatarPngNow(jpeg);
    std::printf("square PNG of %lld bytes\n", static_cast<long long>(png.size()));
  }
  const qint64 elapsed = timer.elapsed();
  std::printf("%s: %lld ms, peak resident growth %ld KiB (peak %ld KiB)\n", mode,
              static_cast<long long>(elapsed), peakResidentKiB() - before, peakResidentKiB());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before the QGuiApplication is constructed, which picks its platform plug-in then.
  // The child process inherits it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--make-photo") == 0) {
    QFile out(QString::fromLocal8Bit(argv[2]));
    // If the JPEG could not be encoded the array is empty, write returns 0 and the exit status is
    // 1, which the parent checks.
    return out.open(QIODevice::WriteOnly) && out.write(makePhoto()) > 0 ? 0 : 1;
  }
  if (argc >= 3 && std::strcmp(argv[1], "--peak-memory") == 0)
    return runPeakMemory(argv[2], argv[0]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
