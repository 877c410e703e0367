// The paste target of the delivery tests, a separate X client: one QLineEdit window that prints
// its text on every change. Lines on stdout:
//   WINDOW <id>        once the window manager has mapped the window (its X window id, decimal)
//   TEXT <base64>      the whole text, UTF-8, after every change
//   KEY <text>         every key press that reaches the field with printable text
//   CLIPBOARD <base64> the CLIPBOARD selection's text, read when asked
// A line "clear" on stdin empties the field; "clipboard" reads the clipboard.
// Options: --class <name> sets the WM_CLASS class; --paste-chord control-shift-v pastes the
// CLIPBOARD only on Control+Shift+V, and --paste-chord shift-insert the PRIMARY selection only
// on Shift+Insert, as terminals do; either ignores Control+V (a terminal sends it to its
// program).

#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <limits>
#include <utility>

namespace {

void emitLine(const QByteArray& line) {
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

class TargetField final : public QLineEdit {
 public:
  enum class Chord { ordinary, controlShiftV, shiftInsert };

  explicit TargetField(Chord chord) : chord_(chord) {
    setMaxLength(std::numeric_limits<int>::max());
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!event->text().isEmpty() && event->text().at(0).isPrint())
      emitLine("KEY " + event->text().toUtf8());
    if (chord_ == Chord::ordinary) {
      QLineEdit::keyPressEvent(event);
      return;
    }
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    if (event->key() == Qt::Key_V && control) {
      if (shift && chord_ == Chord::controlShiftV)
        paste();
      return;  // a terminal sends Control+V to its program, it does not paste
    }
    if (event->key() == Qt::Key_Insert && shift) {
      if (chord_ == Chord::shiftInsert)
        insert(QGuiApplication::clipboard()->text(QClipboard::Selection));
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

 private:
  Chord chord_;
};

// Calls `exposed` once, on the first expose event that leaves the window exposed.
class ExposureWatch final : public QObject {
 public:
  explicit ExposureWatch(std::function<void()> exposed) : exposed_(std::move(exposed)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && exposed_ && static_cast<QWindow*>(watched)->isExposed())
      std::exchange(exposed_, nullptr)();
    return false;
  }

 private:
  std::function<void()> exposed_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  const qsizetype classAt = arguments.indexOf(QStringLiteral("--class"));
  if (classAt >= 0 && classAt + 1 < arguments.size())
    QCoreApplication::setApplicationName(arguments.at(classAt + 1));  // the WM_CLASS class
  const qsizetype chordAt = arguments.indexOf(QStringLiteral("--paste-chord"));
  const QString chord = chordAt >= 0 ? arguments.value(chordAt + 1) : QString();
  TargetField field(chord == u"control-shift-v" ? TargetField::Chord::controlShiftV
                    : chord == u"shift-insert"  ? TargetField::Chord::shiftInsert
                                                : TargetField::Chord::ordinary);
  QObject::connect(&field, &QLineEdit::textChanged,
                   [](const QString& text) { emitLine("TEXT " + text.toUtf8().toBase64()); });
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&field, &input, &app] {
    char buffer[256];
    const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof(buffer));
    if (read <= 0) {
      input.setEnabled(false);
      app.quit();  // the test went away
      return;
    }
    const QByteArray command(buffer, static_cast<qsizetype>(read));
    if (command.contains("clear"))
      field.clear();
    if (command.contains("clipboard"))
      emitLine("CLIPBOARD " + QGuiApplication::clipboard()->text().toUtf8().toBase64());
  });
  field.resize(600, 60);
  field.setWindowTitle(QStringLiteral("paste target"));
  // The window is announced only once it is exposed: the window manager has then taken it in, so
  // an activation request from the test is not dropped as one for a window it does not know yet.
  // The target never activates itself: a late request of its own would take the focus back
  // from the window the test activated.
  ExposureWatch watch([&field] {
    emitLine("WINDOW " + QByteArray::number(static_cast<qulonglong>(field.winId())));
  });
  // Shown without activation (a user time of zero): the window manager does not give a new window
  // the focus, which could otherwise land after an activation the test asked for.
  field.setAttribute(Qt::WA_ShowWithoutActivating);
  field.winId();  // creates the native window, so that its exposure can be watched
  field.windowHandle()->installEventFilter(&watch);
  field.show();
  return app.exec();
}
