// History rows and speaker segments.
#include <gtest/gtest.h>
#include <QTextCharFormat>
#include <QTextCursor>
#include <ctime>

#include "tests/support/ui/qt_gui_printers.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/history_row.h"
#include "ui/kit/widgets/orvane_icon_button.h"
#include "ui/kit/widgets/selectable_text.h"
#include "ui/kit/widgets/speaker_segment_row.h"

namespace orvane {
namespace {

// Runs a test in a time zone two hours ahead of UTC.
class TwoHoursAhead {
 public:
  // Keeps the old value and, apart from it, whether there was one: qgetenv returns an empty array
  // both for an unset variable and for an empty one.
  TwoHoursAhead() : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    // POSIX zone strings count the offset westward, so "UTC-2" puts local time two hours ahead:
    // 15:07 UTC reads 17:07.
    qputenv("TZ", "UTC-2");
    // The C library keeps its zone data until tzset reads the variable again.
    tzset();
  }
  // Puts back the old value, or removes the variable if it was unset, so later tests in this
  // process get the zone they started with.
  ~TwoHoursAhead() {
    if (had_)
      qputenv("TZ", old_);
    else
      qunsetenv("TZ");
    tzset();
  }

 private:
  QByteArray old_;
  bool had_;
};

class RecordRowsTest : public ::testing::Test {
 protected:
  HistoryRow::Inputs inputs(const QString& locale) const {
    return {test::fixtures::referenceTime(),
            false,
            "VOICE",
            {"Voice Typing", "Thanks for the quick turnaround", "12 s · 32 words", "Delete"},
            locale};
  }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
};

TEST_F(RecordRowsTest, TimeIsLocalInTheLocalesClock) {
  TwoHoursAhead zone;
  // 15:07 UTC.
  EXPECT_EQ(HistoryRow(theme, inputs("en"), [] {}).timeText(), "5:07 PM");
  EXPECT_EQ(HistoryRow(theme, inputs("zh-Hans"), [] {}).timeText(), "17:07");
}

TEST_F(RecordRowsTest, TapOpensAndDeleteDeletes) {
  int opened = 0;
  int deleted = 0;
  HistoryRow row(theme, inputs("en"), [&] { ++opened; });
  row.resize(600, row.sizeHint().height());
  // The button exists only once a delete handler has been set.
  EXPECT_EQ(row.deleteButton(), nullptr);
  row.setOnDelete([&] { ++deleted; });
  ASSERT_NE(row.deleteButton(), nullptr);
  EXPECT_EQ(row.deleteButton()->accessibleName(), "Delete");
  test::click(row.deleteButton());
  EXPECT_EQ(deleted, 1);
  // The click on the button must not also count as a tap on the row around it.
  EXPECT_EQ(opened, 0);
  test::click(&row, QPoint(200, 20));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(row.accessibleName(), "Voice Typing");
}

TEST_F(RecordRowsTest, ATrailingViewReplacesTheDeleteButton) {
  HistoryRow row(theme, inputs("en"), [] {});
  row.setOnDelete([] {});
  auto* trailing = new QWidget;
  row.setTrailing(trailing);
  // The trailing view wins even though a delete handler was set before it.
  EXPECT_EQ(row.deleteButton(), nullptr);
  EXPECT_EQ(row.trailing(), trailing);
  EXPECT_EQ(trailing->parentWidget(), &row);
}

TEST_F(RecordRowsTest, HoverTurnsOnlyTheSummaryInk) {
  HistoryRow row(theme, inputs("en"), [] {});
  EXPECT_EQ(row.summaryColor(), theme.colors().inkTertiary);
  test::hover(&row);
  EXPECT_EQ(row.summaryColor(), theme.colors().ink);
}

TEST_F(RecordRowsTest, SegmentShowsItsRangeSpeakerAndSelectablePlainText) {
  SpeakerSegment segment;
  segment.speakerId = "Speaker 2";
  // Seconds are cut off, not rounded: 0.9 shows as 00:00, and 65.2 is one minute and 5 seconds,
  // 01:05.
  segment.startTime = 0.9;
  segment.endTime = 65.2;
  segment.text = "Ship it <b>today</b> & tell support";
  SpeakerSegmentRow row(theme, segment, "Speaker 2", true);
  EXPECT_EQ(row.timeText(), "00:00-01:05");
  EXPECT_EQ(row.speakerText(), "Speaker 2");
  SelectableText* text = row.textView();
  EXPECT_EQ(text->toPlainText(), segment.text);
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_EQ(text->textInteractionFlags(), Qt::TextSelectableByMouse);
  // A cursor width of zero leaves no caret to draw in this read-only text.
  EXPECT_EQ(text->cursorWidth(), 0);
  // Markup is text: nothing in the document is bold.
  QTextCursor cursor(text->document());
  cursor.movePosition(QTextCursor::End);
  // charFormat describes the character before the cursor, so positions run from 1 up to and
  // including the end.
  for (int i = 1; i <= cursor.position(); ++i) {
    QTextCursor at(text->document());
    at.setPosition(i);
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
  }
  // At 200 the text needs more lines than at 2000, so its height has to grow as the width shrinks.
  EXPECT_GT(text->heightForWidth(200), text->heightForWidth(2000));
}

}  // namespace
}  // namespace orvane
