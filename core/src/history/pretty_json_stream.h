#pragma once

#include <QStringView>
#include <QtGlobal>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Writes the deterministic text form of the local documents (see encodePrettySortedJson) piece
// by piece, straight from the caller's values, with no tree of JSON values in between: the
// history file is written this way. The caller opens and closes every list and object and
// gives each object's keys in ascending UTF-16 code-unit order (byte order for ASCII keys);
// the stream does not sort. Output is UTF-8, appended to `out`.
class PrettyJsonStream {
 public:
  explicit PrettyJsonStream(std::string& out) : out_(out) {}

  void beginList() { open('[', false); }
  void beginObject() { open('{', true); }
  // Closes the innermost open list or object: "[]" / "{}" when nothing was written into it.
  void end();
  // The next member of the open object, as UTF-8; its value follows.
  void key(std::string_view utf8);

  // A string value: escaped as encodeJsonString does, then UTF-8 (an unpaired surrogate
  // becomes "?", as QString::toUtf8 writes it).
  void text(QStringView text);
  // A string value already in UTF-8 (escaped here).
  void text(std::string_view utf8);
  void integer(qint64 number);
  void unsignedInteger(quint64 number);
  void real(double number);  // formatJsonNumber's form
  void boolean(bool value);
  void null();

 private:
  struct Level {
    bool object;
    bool empty;
  };

  // Before a value: in a list, the separator and the element's indent.
  void beginValue();
  void open(char bracket, bool object);
  void newLine();

  std::string& out_;
  std::vector<Level> levels_;
};

// `utf8` as one quoted JSON string, escaped as encodeJsonString does, appended to `out`.
void appendJsonString(std::string& out, std::string_view utf8);

}  // namespace orvane
