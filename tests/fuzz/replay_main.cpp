// The seed replay of the normal build: runs a fuzz target's LLVMFuzzerTestOneInput once on every
// file of the folders (or the files) named on the command line, naming each on standard error
// before it runs, so that a crash points at its seed. Fails when there is nothing to run.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr)
    LLVMFuzzerInitialize(&argc, &argv);
  QStringList files;
  for (int i = 1; i < argc; ++i) {
    const QString path = QString::fromLocal8Bit(argv[i]);
    if (QFileInfo(path).isDir()) {
      const QDir folder(path);
      for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        files << folder.filePath(name);
    } else {
      files << path;
    }
  }
  if (files.isEmpty()) {
    std::fprintf(stderr, "usage: %s <seed folder or file>...: no seeds found\n", argv[0]);
    return 2;
  }
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
      return 2;
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "replaying %s (%lld bytes)\n", qPrintable(path),
                 static_cast<long long>(bytes.size()));
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size()));
  }
  std::fprintf(stderr, "replayed %lld seeds\n", static_cast<long long>(files.size()));
  return 0;
}
