#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <cstdio>

#include "platform/src/plugin/platform_entry.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLibrary appLibrary(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libApp.so"));
  using Entry = int (*)();
  auto entry = reinterpret_cast<Entry>(appLibrary.resolve("orvaneAppMain"));
  if (entry == nullptr) {
    std::fprintf(stderr, "cannot load libApp.so: %s\n", qPrintable(appLibrary.errorString()));
    return 1;
  }
  return entry() == 0 && orvanePlatformContractVersion() == 2 ? 0 : 1;
}
