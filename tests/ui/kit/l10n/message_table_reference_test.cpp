// Compares the built message table with the reference list of every key: its kind, the
// arguments its builder reads, the texts where the reference gives them, and the groups of
// keys that share one builder.
#include "ui/kit/l10n/message_table.h"

#include "tests/ui/kit/l10n/qstring_printer.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QMap>
#include <QSet>
#include <nlohmann/json.hpp>
#include <string>

namespace orvane {
namespace {

// Checks the built table kL10nMessages against a JSON-lines reference with one message per line.
// The fixture loads the reference before each test and stops the test if nothing was read. From
// there a key leads to its entry, the entry to a builder and the builder to its templates. The
// tests compare keys and their order, then kinds, arguments and texts, then the sharing of
// builders; the last one looks for empty texts in the table alone. Fixed totals such as 1090 keys
// have to change together with the reference.
struct ReferenceMessage {
  QString key;
  QString kind;
  QStringList args;
  std::optional<QString> en, enOne, zh;  // absent where the texts are ours to write
  QString group;
};

QString fromJson(const nlohmann::json& value) {
  return QString::fromStdString(value.get<std::string>());
}

// An unreadable file gives an empty list, which SetUp turns into a failure. The key, kind and args
// are required: at() throws if one is absent, and parse throws on a malformed line, so a broken
// line is not silently dropped. The texts and the group are optional and otherwise keep their
// empty defaults.
QList<ReferenceMessage> loadReference() {
  QFile file(QStringLiteral(ORVANE_L10N_REFERENCE));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QList<ReferenceMessage> messages;
  for (const QByteArray& line : file.readAll().split('\n')) {
    // split leaves an empty piece after a final line break, and parsing that would throw.
    if (line.trimmed().isEmpty())
      continue;
    const auto json = nlohmann::json::parse(line.toStdString());
    ReferenceMessage m;
    m.key = fromJson(json.at("key"));
    m.kind = fromJson(json.at("kind"));
    for (const auto& arg : json.at("args"))
      m.args << fromJson(arg);
    if (json.contains("en"))
      m.en = fromJson(json.at("en"));
    if (json.contains("enOne"))
      m.enOne = fromJson(json.at("enOne"));
    if (json.contains("zh"))
      m.zh = fromJson(json.at("zh"));
    if (json.contains("group"))
      m.group = fromJson(json.at("group"));
    messages << m;
  }
  return messages;
}

// Gives the spelling used in the reference, so that kinds can be compared and counted as text.
QString kindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::twoWay:
      return QStringLiteral("twoWay");
    case MessageKind::constant:
      return QStringLiteral("constant");
    case MessageKind::withArguments:
      return QStringLiteral("withArguments");
    case MessageKind::plural:
      return QStringLiteral("plural");
  }
  return {};
}

// A builder holds indices into the shared arguments list, and this turns them into names. Their
// order is kept, so comparing the result with the reference checks the order of the arguments too.
QStringList argumentNames(const MessageBuilder& builder) {
  QStringList names;
  for (const std::uint16_t index : kL10nMessages.argumentsOf(builder))
    names << toStringView(kL10nMessages.arguments[index].name).toString();
  return names;
}

class MessageTableReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reference_ = loadReference();
    ASSERT_FALSE(reference_.isEmpty()) << "cannot read " << ORVANE_L10N_REFERENCE;
  }
  QList<ReferenceMessage> reference_;
};

TEST_F(MessageTableReferenceTest, HoldsExactlyTheReferenceKeysInAscendingOrder) {
  // Catches keys lost from the reference and the table together, which the size comparison on the
  // next line would accept.
  EXPECT_EQ(reference_.size(), 1090);
  EXPECT_EQ(kL10nMessages.entries.size(), std::size_t(reference_.size()));
  QSet<QString> referenceKeys;
  for (const ReferenceMessage& m : reference_) {
    referenceKeys.insert(m.key);
    EXPECT_NE(kL10nMessages.find(m.key), nullptr) << m.key.toStdString();
  }
  for (std::size_t i = 0; i < kL10nMessages.entries.size(); ++i) {
    const QString key = toStringView(kL10nMessages.entries[i].key).toString();
    EXPECT_TRUE(referenceKeys.contains(key)) << "not in the reference: " << key.toStdString();
    if (i > 0) {
      // Strictly less, so two neighbours with the same key fail here just as two in the wrong
      // order do.
      EXPECT_LT(kL10nMessages.entries[i - 1].key, kL10nMessages.entries[i].key);
    }
  }
}

TEST_F(MessageTableReferenceTest, KindsArgumentsAndGivenTextsAreIdentical) {
  QMap<QString, int> kindCounts;
  for (const ReferenceMessage& m : reference_) {
    const MessageEntry* entry = kL10nMessages.find(m.key);
    // The entry is dereferenced next, so a missing key has to end the test here.
    ASSERT_NE(entry, nullptr) << m.key.toStdString();
    const MessageBuilder& builder = kL10nMessages.builderOf(*entry);
    const std::string key = m.key.toStdString();
    // Counted for each key, not for each builder: keys that share a builder add one each. The four
    // totals below therefore add up to all keys, 963 + 7 + 113 + 7 = 1090.
    ++kindCounts[kindName(builder.kind)];
    EXPECT_EQ(kindName(builder.kind), m.kind) << key;
    EXPECT_EQ(argumentNames(builder), m.args) << key;
    if (m.en) {
      EXPECT_EQ(kL10nMessages.templateOf(builder.english), *m.en) << key;
    }
    if (m.zh) {
      EXPECT_EQ(kL10nMessages.templateOf(builder.chinese), *m.zh) << key;
    }
    if (m.enOne) {
      EXPECT_EQ(kL10nMessages.templateOf(builder.englishOne), *m.enOne) << key;
    }
  }
  EXPECT_EQ(kindCounts.value(QStringLiteral("twoWay")), 963);
  EXPECT_EQ(kindCounts.value(QStringLiteral("constant")), 7);
  EXPECT_EQ(kindCounts.value(QStringLiteral("withArguments")), 113);
  EXPECT_EQ(kindCounts.value(QStringLiteral("plural")), 7);
}

TEST_F(MessageTableReferenceTest, SharedGroupsAreExactlyTheReferenceGroups) {
  QMap<QString, QSet<std::uint16_t>> buildersOfGroup;
  // Filled for every reference key, grouped or not, so that sharing outside the groups shows up as
  // well.
  QMap<std::uint16_t, QStringList> keysOfBuilder;
  for (const ReferenceMessage& m : reference_) {
    const MessageEntry* entry = kL10nMessages.find(m.key);
    ASSERT_NE(entry, nullptr);
    keysOfBuilder[entry->builder] << m.key;
    if (!m.group.isEmpty())
      buildersOfGroup[m.group].insert(entry->builder);
  }
  EXPECT_EQ(buildersOfGroup.size(), 27);
  int keysInGroups = 0;
  for (auto it = buildersOfGroup.cbegin(); it != buildersOfGroup.cend(); ++it) {
    // A group whose keys use two different builders would have a set of size 2.
    EXPECT_EQ(it.value().size(), 1) << "group of " << it.key().toStdString();
    // Adds all keys of the builder, not just those of the group. A key from outside that used the
    // same builder would push the total above 56.
    keysInGroups += int(keysOfBuilder.value(*it.value().cbegin()).size());
  }
  EXPECT_EQ(keysInGroups, 56);
  // A builder shared outside the reference groups would tie texts the reference keeps apart.
  int sharedBuilders = 0;
  for (const QStringList& keys : keysOfBuilder)
    sharedBuilders += keys.size() > 1 ? 1 : 0;
  EXPECT_EQ(sharedBuilders, 27);
}

TEST_F(MessageTableReferenceTest, NoTextIsEmptyInEitherLanguage) {
  for (const MessageEntry& entry : kL10nMessages.entries) {
    const MessageBuilder& builder = kL10nMessages.builderOf(entry);
    const std::string key = toStringView(entry.key).toString().toStdString();
    EXPECT_GT(builder.english.count, 0) << key;
    EXPECT_GT(builder.chinese.count, 0) << key;
    // Only plural messages are required to have a singular English text.
    if (builder.kind == MessageKind::plural) {
      EXPECT_GT(builder.englishOne.count, 0) << key;
    }
  }
  for (const MessagePiece& piece : kL10nMessages.pieces) {
    // A piece that marks the place of an argument is not checked; only literal pieces must hold
    // characters.
    if (piece.argument == kLiteralPiece) {
      EXPECT_FALSE(piece.text.empty());
    }
  }
}

}  // namespace
}  // namespace orvane
