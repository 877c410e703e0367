// Prints the SHA-256 of a file as sha256HexOfFile computes it, in the form of `sha256sum`
// ("<digest>  <path>"), for timing the whole process against that command on the same file.

#include <QCoreApplication>
#include <cstdio>

#include "core/src/content/file_sha256.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: file_digest_tool FILE\n");
    return 1;
  }
  try {
    const QString path = QString::fromLocal8Bit(argv[1]);
    std::printf("%s  %s\n", orvane::sha256HexOfFile(path).toLatin1().constData(), argv[1]);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
