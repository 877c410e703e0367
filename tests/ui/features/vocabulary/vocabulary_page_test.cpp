// The vocabulary sheet over a fake coordinator, settings in memory and a fake on-device
// recogniser: the limit and Return, duplicates and blank drafts, the empty list, the active
// count and its note, the rare-character warning, and the buttons' operations.
#include <gtest/gtest.h>
#include <QTest>

#include "tests/support/fake_speech_recognizer.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/support/ui/widget_lookup.h"
#include "ui/features/vocabulary/vocabulary_page.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/editable_text_field.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_icon_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/orvane_secondary_button.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {
namespace {

using test::FakeAppContext;
namespace rules = vocabulary_rules;

// Drives a vocabulary page through its field and buttons, then reads back what it shows and which
// calls the coordinator logged. State reaches the page by publishing a term list. Actions leave it
// as strings in the coordinator's log, and the tests publish a follow-up list themselves when they
// want to see its effect. The rare-character cases build their own context, because the recogniser
// is passed to its constructor, and the last test calls the rule with a recording predicate and no
// page at all.
const QString kProviderKey = QStringLiteral("lumeth.voiceInput.asr.provider.v1");

// The local static is built on the first call and lives until the process ends, so handing out a
// reference is fine.
const AppL10n& english() {
  static const AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  return l10n;
}

// Looks the expected text up in the same string table, so an assertion checks which message is
// chosen and not its wording.
QString en(const char* key) {
  return english().string(QString::fromLatin1(key));
}

// Terms newest first, a minute apart.
QList<VocabularyTerm> termsOf(const QStringList& texts) {
  QList<VocabularyTerm> terms;
  // The negated index moves later entries into the past: index 0 sits at the reference time, index
  // 2 two minutes before it. Ids count from one, so the second text becomes t2.
  for (qsizetype i = 0; i < texts.size(); ++i)
    terms.append(VocabularyTerm(texts[i], test::fixtures::minutesFromReference(-i),
                                QStringLiteral("t%1").arg(i + 1)));
  return terms;
}

// Exactly as many terms as the limit. "Notion" is not among them, so in the limit test the full
// list is what disables the button, not a duplicate.
QStringList tenTerms() {
  return {QStringLiteral("张伟"),          QStringLiteral("欧阳娜娜"), QStringLiteral("Kubernetes"),
          QStringLiteral("Figma"),         QStringLiteral("OKR"),      QStringLiteral("PostgreSQL"),
          QStringLiteral("李思思"),        QStringLiteral("Orvane"),   QStringLiteral("季度复盘"),
          QStringLiteral("GitHub Copilot")};
}

// Holds one page at a time over a shared fake context; the context exists before the page, so a
// test can publish state either before or after building.
class VocabularyPageTest : public ::testing::Test {
 protected:
  // Publishes the terms before constructing the page, so the first display already has them. To
  // test an update of a living page, call publish afterwards.
  VocabularyPage& build(const QStringList& terms = {}) {
    shell.coordinator.publish([&](OrvaneCoordinatorState& s) {
      s.vocabulary = SharedList<VocabularyTerm>::of(termsOf(terms));
    });
    page = std::make_unique<VocabularyPage>(theme, *shell.context);
    page->resize(560, 600);
    return *page;
  }
  // Replaces the whole list under the existing page and numbers the ids from t1 again.
  void publish(const QStringList& terms) {
    shell.coordinator.publish([&](OrvaneCoordinatorState& s) {
      s.vocabulary = SharedList<VocabularyTerm>::of(termsOf(terms));
    });
  }
  // Replaces the whole draft in one step; nothing typed earlier remains.
  void type(const QString& text) { page->field()->edit()->setText(text); }
  void pressReturn() { QTest::keyClick(page->field()->edit(), Qt::Key_Return); }
  // The button counts as enabled when it has a tap handler; the widget's own enabled flag is not
  // consulted.
  bool addEnabled() const { return page->addButton()->hasTapHandler(); }
  // The log grows over the whole test. Comparing the full list therefore also catches a call that
  // was not expected.
  QStringList& calls() { return shell.coordinator.log.calls; }
  // Destroys the page while the theme and context it was built from are still alive.
  void TearDown() override { page.reset(); }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  FakeAppContext shell;
  std::unique_ptr<VocabularyPage> page;
};

// The limit disables the button but does not stop the keyboard: Return still sends the eleventh
// term, with the surrounding spaces removed, and empties the field.
TEST_F(VocabularyPageTest, AtTheLimitAddWaitsButReturnAddsAnEleventhTerm) {
  build(tenTerms());
  EXPECT_EQ(page->field()->edit()->placeholderText(), QStringLiteral("Limit of 10 reached"));
  type(QStringLiteral("  Notion "));
  EXPECT_FALSE(addEnabled());
  pressReturn();
  EXPECT_EQ(calls(), QStringList{QStringLiteral("addVocabulary(Notion)")});
  EXPECT_TRUE(page->field()->edit()->text().isEmpty());

  // The click was only logged, so the test plays the coordinator here and publishes the longer
  // list, newest first.
  publish(QStringList{QStringLiteral("Notion")} + tenTerms());
  // Terms past the limit stay listed and counted; the note is what tells that one of the eleven is
  // not used.
  EXPECT_EQ(page->rows().size(), 11);
  EXPECT_EQ(page->counterText(), QStringLiteral("11 / 10"));
  EXPECT_EQ(page->noteText(), QStringLiteral("Only the 10 most recently added are used."));
}

// The button compares without regard to case: "ORVANE" equals the saved "Orvane" and is held back,
// while "Orvane Pro" merely begins with it and is allowed. Return sends the duplicate in the case
// that was typed.
TEST_F(VocabularyPageTest, ACaseOnlyDuplicateWaitsForReturn) {
  build({QStringLiteral("Orvane")});
  EXPECT_EQ(page->field()->edit()->placeholderText(), en("hotwordInputPlaceholder"));
  type(QStringLiteral("ORVANE"));
  EXPECT_FALSE(addEnabled());
  type(QStringLiteral("Orvane Pro"));
  EXPECT_TRUE(addEnabled());
  type(QStringLiteral("orvane"));
  pressReturn();
  EXPECT_EQ(calls(), QStringList{QStringLiteral("addVocabulary(orvane)")});
}

// WithParamInterface adds the parameter without a second test base class, which TestWithParam
// would bring in beside the fixture.
class BlankDraftTest : public VocabularyPageTest, public ::testing::WithParamInterface<QString> {};

// One saved term keeps the list clear of the limit, and no draft equals it, so blankness alone
// must disable the button and stop Return.
TEST_P(BlankDraftTest, ABlankDraftAddsNothing) {
  build({QStringLiteral("Figma")});
  type(GetParam());
  EXPECT_FALSE(addEnabled());
  pressReturn();
  EXPECT_TRUE(calls().isEmpty());
}

// U+3000 is the ideographic space that Chinese input produces. Trimming ASCII blanks alone would
// let the second and third drafts through.
INSTANTIATE_TEST_SUITE_P(Table, BlankDraftTest,
                         ::testing::Values(QStringLiteral("   "), QStringLiteral("\u3000\u3000"),
                                           QStringLiteral(" \u3000\t ")));

TEST_F(VocabularyPageTest, TheAddButtonAddsTheTrimmedDraft) {
  build();
  type(QStringLiteral("\u3000欧阳娜娜 "));
  // Stops the test here if the button is disabled, since the click below would then prove nothing.
  ASSERT_TRUE(addEnabled());
  test::click(page->addButton());
  EXPECT_EQ(calls(), QStringList{QStringLiteral("addVocabulary(欧阳娜娜)")});
  EXPECT_TRUE(page->field()->edit()->text().isEmpty());
  // The add emptied the field, and an empty draft disables the button again.
  EXPECT_FALSE(addEnabled());
}

TEST_F(VocabularyPageTest, TheEmptyListSaysHowToStart) {
  build();
  // The page is not shown in this test, so isVisible would be false for everything; isVisibleTo
  // asks whether the text would appear if the page did.
  EXPECT_TRUE(page->emptyText()->isVisibleTo(page.get()));
  EXPECT_EQ(page->emptyText()->text(), en("hotwordEmpty"));
  EXPECT_TRUE(page->rows().isEmpty());
  // With no terms there is nothing to clear, so the button has no handler.
  EXPECT_FALSE(page->clearButton()->hasTapHandler());
  EXPECT_EQ(page->badge()->state(), rules::HotwordActivationState::inactive);
  EXPECT_EQ(page->badge()->label(), en("uiNotActiveYet"));
  EXPECT_EQ(page->badge()->toolTip(), en("uiAddAVocabularyTermToTurnHotwordsOn"));
  EXPECT_EQ(page->counterText(), QStringLiteral("0 / 10"));
  EXPECT_TRUE(page->noteText().isEmpty());
}

// The counter counts listed terms and the note counts active ones. A single blank term gives 1 /
// 10 with 0 active; adding "Figma" gives 2 / 10 with 1 active, which turns the badge on.
TEST_F(VocabularyPageTest, ABlankLegacyTermIsListedButNotActive) {
  build({QStringLiteral("  ")});
  EXPECT_EQ(page->rows().size(), 1);
  EXPECT_EQ(page->badge()->state(), rules::HotwordActivationState::inactive);
  EXPECT_EQ(page->noteText(), QStringLiteral("Only the 0 most recently added are used."));
  publish({QStringLiteral("Figma"), QStringLiteral("  ")});
  EXPECT_EQ(page->badge()->state(), rules::HotwordActivationState::active);
  EXPECT_EQ(page->badge()->label(), en("uiHotwordsActive"));
  EXPECT_EQ(page->counterText(), QStringLiteral("2 / 10"));
  EXPECT_EQ(page->noteText(), QStringLiteral("Only the 1 most recently added are used."));
}

TEST_F(VocabularyPageTest, TheButtonsCallTheCoordinator) {
  build({QStringLiteral("Figma"), QStringLiteral("OKR")});
  // Row 1 is the second term, so its id is t2. The logged removal does not shorten the list, which
  // leaves the clear button something to act on.
  test::click(page->rows().at(1)->removeButton());
  test::click(page->clearButton());
  test::click(page->finishButton());
  EXPECT_EQ(calls(),
            (QStringList{QStringLiteral("removeVocabulary(t2)"), QStringLiteral("clearVocabulary"),
                         QStringLiteral("setShowVocabularyManager(false)")}));
  publish({});
  EXPECT_TRUE(page->rows().isEmpty());
  EXPECT_EQ(page->badge()->state(), rules::HotwordActivationState::inactive);
}

// --- The rare-character warning ---

struct RareCase {
  // Becomes the end of the test's name, so it must be unique in the table and made of letters,
  // digits or underscores.
  const char* name;
  QString provider;
  // When false, the context gets a null recogniser.
  bool withRecognizer;
  // What the fake recogniser reports as impossible to encode.
  QStringList unencodable;
  QString term;
  bool warns;
};

class RareWarningTest : public ::testing::TestWithParam<RareCase> {};

TEST_P(RareWarningTest, OnlyTheOnDeviceEngineWarnsAboutAnIdeographItLacks) {
  const RareCase& c = GetParam();
  // Declared before the context that receives its address, so it is destroyed after it.
  test::FakeSpeechRecognizer recognizer;
  recognizer.unencodableTerms = QSet<QString>(c.unencodable.begin(), c.unencodable.end());
  FakeAppContext shell(LumethUILanguage::en, false, std::nullopt, nullptr, nullptr,
                       c.withRecognizer ? &recognizer : nullptr);
  // The engine is stored before the page is constructed, so the page reads it at its first build.
  shell.settings.setString(kProviderKey, c.provider);
  shell.coordinator.publish([&](OrvaneCoordinatorState& s) {
    s.vocabulary = SharedList<VocabularyTerm>::of(termsOf({c.term}));
  });
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  VocabularyPage page(theme, *shell.context);
  ASSERT_EQ(page.rows().size(), 1);
  EXPECT_EQ(page.rows().front()->showsRareWarning(), c.warns);
}

const QString kLocal = QStringLiteral("localZEPHNative");
// A warning needs a local engine, a recogniser and an ideograph it lacks. The last row marks G, P
// and 4 as not encodable and still expects no warning, because none of them is an ideograph.
INSTANTIATE_TEST_SUITE_P(
    Table, RareWarningTest,
    ::testing::Values(
        RareCase{
            "onDeviceLacksOne", kLocal, true, {QStringLiteral("犇")}, QStringLiteral("王犇"), true},
        RareCase{
            "onDeviceHasAll", kLocal, true, {QStringLiteral("犇")}, QStringLiteral("王伟"), false},
        RareCase{"retiredLocalValue",
                 QStringLiteral("localZEPH"),
                 true,
                 {QStringLiteral("犇")},
                 QStringLiteral("王犇"),
                 true},
        RareCase{"cloud",
                 QStringLiteral("server"),
                 true,
                 {QStringLiteral("犇")},
                 QStringLiteral("王犇"),
                 false},
        RareCase{
            "noRecognizer", kLocal, false, {QStringLiteral("犇")}, QStringLiteral("王犇"), false},
        RareCase{"latinAndDigits",
                 kLocal,
                 true,
                 {QStringLiteral("G"), QStringLiteral("P"), QStringLiteral("4")},
                 QStringLiteral("GPT 4o"),
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TermHasRareCharactersTest, TestsWholeCodePointsOfTheIdeographBlocksOnly) {
  QStringList tested;
  // Answers true for a character the engine can encode. It notes each text it is asked about,
  // which shows what the rule skips.
  const auto record = [&tested](const QString& text) {
    tested << text;
    return text != QStringLiteral("𠀀");
  };
  // U+20000 lies beyond the basic plane: it is tested as one character of two UTF-16 units.
  EXPECT_TRUE(rules::termHasRareCharacters(QStringLiteral("A1かな漢𠀀字"), record));
  // Latin letters, digits and kana are passed over. The first ideograph is accepted, the second
  // refused, and the search ends there: the last character is not asked about.
  EXPECT_EQ(tested, (QStringList{QStringLiteral("漢"), QStringLiteral("𠀀")}));
  tested.clear();
  // Full-width punctuation is not an ideograph either, so the predicate is not called once.
  EXPECT_FALSE(rules::termHasRareCharacters(QStringLiteral("Orvane 2025，。"), record));
  EXPECT_TRUE(tested.isEmpty());
}

}  // namespace
}  // namespace orvane
