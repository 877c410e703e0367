// The yardstick of the program's figures: a bare Qt Widgets window of the main window's size,
// light, with nothing in it, doing nothing. Whatever it costs at rest is the toolkit's and the
// X server's share, not the program's.
//
//   build/bench/bare_qt_window

#include <QApplication>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare Qt window"));
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, Qt::white);
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  window.resize(1280, 880);
  window.show();
  return app.exec();
}
