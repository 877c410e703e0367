// Minutes templates and options read from and written to the settings.
#include <gtest/gtest.h>

#include "core/src/meeting/meeting_minutes_generation_options.h"
#include "core/src/settings/memory_settings_store.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// The keys are spelled out here, so renaming one in the settings code fails these tests instead of
// silently losing stored choices.
const QString kTemplateKey = QStringLiteral("lumeth.meeting.minutes-template.v1");
const QString kPromptKey = QStringLiteral("lumeth.meeting.minutes-custom-prompt.v1");
const QString kCustomKey = QStringLiteral("lumeth.meeting.minutes-custom-template.v1");

TEST(MeetingMinutesOptionsTest, TemplatesAndTheirHeadings) {
  using namespace meeting_minutes_template;
  EXPECT_EQ(fromRawValue(QStringLiteral("project_sync")), MeetingMinutesTemplate::projectSync);
  // Raw values match by exact case: "topics" is known, "Topics" is not.
  EXPECT_EQ(fromRawValue(QStringLiteral("Topics")), std::nullopt);
  EXPECT_EQ(fromRawValue(std::nullopt), std::nullopt);
  // A template can be known and still not be offered for selection. Such a one is replaced by
  // actions.
  EXPECT_EQ(selectableValue(MeetingMinutesTemplate::userInterview),
            MeetingMinutesTemplate::actions);
  EXPECT_EQ(selectableValue(MeetingMinutesTemplate::topics), MeetingMinutesTemplate::topics);
  EXPECT_EQ(allSectionHeadings().size(), 23);
  EXPECT_EQ(allSectionHeadings().last(), QStringLiteral("结论与行动项"));
  EXPECT_EQ(toString(MeetingMinutesTemplate::projectSync),
            QStringLiteral("MeetingMinutesTemplate.projectSync"));
}

TEST(MeetingMinutesOptionsTest, LoadingFallsBackToActionsAndIgnoresInstructionsOfCustom) {
  // project_sync parses as a template but is not selectable, so it loads as actions just like an
  // unknown value or none at all.
  const struct {
    std::optional<QString> stored;
    MeetingMinutesTemplate expected;
  } cases[] = {
      {std::nullopt, MeetingMinutesTemplate::actions},
      {QStringLiteral("project_sync"), MeetingMinutesTemplate::actions},
      {QStringLiteral("nonsense"), MeetingMinutesTemplate::actions},
      {QStringLiteral("topics"), MeetingMinutesTemplate::topics},
  };
  for (const auto& c : cases) {
    MemorySettingsStore settings;
    settings.setString(kTemplateKey, c.stored);
    settings.setString(kPromptKey, QStringLiteral("be brief"));
    const auto options = MeetingMinutesGenerationOptions::load(settings);
    EXPECT_EQ(options.minutesTemplate, c.expected);
    // Falling back to another template does not discard the stored instructions.
    EXPECT_EQ(options.rawInstructions, QStringLiteral("be brief"));
  }

  MemorySettingsStore settings;
  settings.setString(kTemplateKey, QStringLiteral("custom"));
  settings.setString(kPromptKey, QStringLiteral("ignored"));
  settings.setString(kCustomKey, QStringLiteral("  # Mine  "));
  const auto custom = MeetingMinutesGenerationOptions::load(settings);
  // Instructions are dropped while loading custom, not just left out of the request.
  EXPECT_EQ(custom.rawInstructions, QString());
  EXPECT_EQ(custom.sanitizedCustomInstructions(), QString());
  // The raw template keeps its outer spaces, and trimming happens only for the request.
  EXPECT_EQ(custom.requestCustomTemplate(), QStringLiteral("# Mine"));

  MemorySettingsStore saved;
  custom.save(saved);
  EXPECT_EQ(saved.getString(kTemplateKey), QStringLiteral("custom"));
  // Saving writes the untrimmed text, which is why loading it again gives equal options.
  EXPECT_EQ(saved.getString(kCustomKey), QStringLiteral("  # Mine  "));
  EXPECT_EQ(MeetingMinutesGenerationOptions::load(saved), custom);
}

TEST(MeetingMinutesOptionsTest, TextsAreBoundedInGraphemeClusters) {
  MeetingMinutesGenerationOptions options;
  options.minutesTemplate = MeetingMinutesTemplate::custom;
  options.rawTemplate = QStringLiteral(" \n\t ");
  // A custom template of nothing but white space counts as empty.
  EXPECT_FALSE(options.isValid());
  options.minutesTemplate = MeetingMinutesTemplate::brief;
  options.rawTemplate.clear();
  // An empty template matters only when custom is chosen.
  EXPECT_TRUE(options.isValid());
  EXPECT_EQ(options.requestCustomTemplate(), QString());

  const QString family = QStringLiteral("👨‍👩‍👧");  // one cluster of 8 code units
  QString instructions;
  for (int i = 0; i < 801; ++i)
    instructions += family;
  options.rawInstructions = instructions;
  // The limit is 800 clusters, here 800 * 8 = 6400 code units. Counting code units would keep just
  // 100 families.
  EXPECT_EQ(options.sanitizedCustomInstructions().size(), 800 * family.size());
  options.rawTemplate = QString(1300, u'a');
  // The sanitized text is cut whatever template is chosen, while requestCustomTemplate gives it
  // out only for custom.
  EXPECT_EQ(options.sanitizedCustomTemplate().size(), 1200);
  // The printed form names the template and leaves out the person's texts.
  EXPECT_EQ(options.toString(), QStringLiteral("MeetingMinutesGenerationOptions(brief)"));
}

}  // namespace
}  // namespace orvane
