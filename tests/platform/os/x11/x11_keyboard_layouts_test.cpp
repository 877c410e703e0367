// The application-owned hot keys on the keyboard layouts people type with: on layouts where the
// right Alt key is AltGr it still taps as the dictation key, but AltGr with a letter types the
// letter's character and never fires an Alt chord. Keys are pressed by their physical position
// (XKB key names), as a user presses the same keys whatever the layout is called.
#include <QProcess>

#include "tests/platform/os/x11/x11_hotkey_fixture.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform::x11_test {
namespace {

struct LayoutCase {
  const char* name;
  const char* layout;  // as setxkbmap takes it
  int group;           // the group locked before the gestures
  // What each gesture does on the layout: its trigger ("none" for none) and, for a gesture with
  // a letter, whether the letter reached the focused window.
  const char* rightAltTap;
  const char* altGrLetter;
  const char* altM;
  const char* leftAltLetter;
};

// voiceInput is the right-Alt tap, meeting Alt+M, quick capture Alt+A: the seeded table. On a
// US layout the right Alt key is Alt, so right Alt with A is Alt+A.
const LayoutCase kLayouts[] = {
    {"us", "us", 0, "voiceInput", "quickCapture, swallowed", "meeting, swallowed",
     "quickCapture, swallowed"},
    {"de", "de", 0, "voiceInput", "none, typed", "meeting, swallowed", "quickCapture, swallowed"},
    {"fr", "fr", 0, "voiceInput", "none, typed", "meeting, swallowed", "quickCapture, swallowed"},
    {"pl", "pl", 0, "voiceInput", "none, typed", "meeting, swallowed", "quickCapture, swallowed"},
    {"gb", "gb", 0, "voiceInput", "none, typed", "meeting, swallowed", "quickCapture, swallowed"},
    // A pair of layouts: the right Alt key is Alt in the first and AltGr in the second.
    {"us_de_first", "us,de", 0, "voiceInput", "quickCapture, swallowed", "meeting, swallowed",
     "quickCapture, swallowed"},
    {"us_de_second", "us,de", 1, "voiceInput", "none, typed", "meeting, swallowed",
     "quickCapture, swallowed"},
};

class X11KeyboardLayouts : public X11HotkeyFixture,
                           public ::testing::WithParamInterface<LayoutCase> {
 protected:
  void SetUp() override {
    X11HotkeyFixture::SetUp();
    if (HasFatalFailure() || IsSkipped())
      return;
    rightAlt = user->keycodeOfKey("RALT");
    leftAlt = user->keycodeOfKey("LALT");
    keyA = user->keycodeOfKey("AC01");
    keyM = user->keycodeOfKey("AB07");
    ASSERT_TRUE(rightAlt != 0 && leftAlt != 0 && keyA != 0 && keyM != 0);
  }

  void TearDown() override {
    // The server is the suite's: the next case starts from the default layout.
    if (server_ != nullptr && server_->running()) {
      setLayout("us");
      if (user)
        user->lockGroup(0);
    }
  }

  static void setLayout(const char* layout) {
    QProcess process;
    process.start(QStringLiteral("setxkbmap"),
                  {QStringLiteral("-display"), QString::fromUtf8(server_->display()),
                   QString::fromUtf8(layout)});
    ASSERT_TRUE(process.waitForFinished()) << process.errorString().toStdString();
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  }

  void chord(std::initializer_list<unsigned> keycodes) {
    for (const unsigned keycode : keycodes)
      user->pressKeycode(keycode);
    for (auto it = std::rbegin(keycodes); it != std::rend(keycodes); ++it)
      user->releaseKeycode(*it);
  }

  // What one gesture did: the triggers it fired ("none") and, with a letter, whether the focused
  // window got the letter. A marker chord bound to an intent the gesture should not fire is
  // pressed after it; once its trigger is in, every trigger of the gesture is in too.
  QString outcomeOf(std::function<void()> gesture, std::optional<unsigned> letter,
                    const QString& expectedIntent) {
    const bool markWithMeeting = expectedIntent == u"quickCapture";
    const QString marker =
        markWithMeeting ? QStringLiteral("meeting") : QStringLiteral("quickCapture");
    const qsizetype before = triggers().size();
    const qsizetype markersBefore = triggers().count(marker);
    const qsizetype lettersBefore = letter ? user->sinkKeycodes().count(*letter) : 0;
    gesture();
    chord({leftAlt, markWithMeeting ? keyM : keyA});
    eventually([&] { return triggers().count(marker) > markersBefore; });
    QStringList fired = triggers().mid(before);
    fired.removeAt(fired.lastIndexOf(marker));
    QString outcome = fired.isEmpty() ? QStringLiteral("none") : fired.join(u'+');
    if (letter) {
      const bool typed = user->sinkKeycodes().count(*letter) > lettersBefore;
      outcome += typed ? QStringLiteral(", typed") : QStringLiteral(", swallowed");
    }
    return outcome;
  }

  unsigned rightAlt = 0;
  unsigned leftAlt = 0;
  unsigned keyA = 0;
  unsigned keyM = 0;
};

TEST_P(X11KeyboardLayouts, GesturesFireTheirChordAndAltGrTypesItsCharacter) {
  const LayoutCase& layout = GetParam();
  call(QStringLiteral("hotkeyApply"), seededTable());
  ASSERT_EQ(
      call(QStringLiteral("hotkeyHealth")),
      (engine::EncodableMap{{"voiceInput", true}, {"meeting", true}, {"quickCapture", true}}));
  waitForWarmUp();
  // Switched while the keyboard watch runs, as a user switches layouts: the watch reads the new
  // keymap before it sees the keys pressed after the switch.
  setLayout(layout.layout);
  user->lockGroup(layout.group);

  const auto expectedIntent = [](const char* expected) {
    return QString::fromUtf8(expected).section(u',', 0, 0);
  };
  const QStringList actual{
      outcomeOf([&] { chord({rightAlt}); }, std::nullopt, expectedIntent(layout.rightAltTap)),
      outcomeOf(
          [&] {
            chord({rightAlt, keyA});
          },
          keyA, expectedIntent(layout.altGrLetter)),
      outcomeOf(
          [&] {
            chord({leftAlt, keyM});
          },
          keyM, expectedIntent(layout.altM)),
      outcomeOf(
          [&] {
            chord({leftAlt, keyA});
          },
          keyA, expectedIntent(layout.leftAltLetter)),
  };
  const QStringList expected{QString::fromUtf8(layout.rightAltTap),
                             QString::fromUtf8(layout.altGrLetter), QString::fromUtf8(layout.altM),
                             QString::fromUtf8(layout.leftAltLetter)};
  // The table of outcomes, one line per layout in the test log.
  std::printf("layout %-12s | right-Alt tap: %s | AltGr+A: %s | Alt+M: %s | left Alt+A: %s\n",
              layout.name, qPrintable(actual[0]), qPrintable(actual[1]), qPrintable(actual[2]),
              qPrintable(actual[3]));
  EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, X11KeyboardLayouts, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orvane::platform::x11_test
