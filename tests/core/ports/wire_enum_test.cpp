/*
 * Runs one set of checks over a list of enumerations to show that each value and its wire name
 * convert both ways without loss. Further tests fix a few names literally, since a round trip
 * alone would still pass if a name were changed. The last test guards the order of values where
 * code depends on position.
 */
#include "core/src/util/wire_enum.h"

#include <gtest/gtest.h>

#include <QSet>

#include "core/src/ports/port_enums.h"
#include "core/src/shortcuts/hotkey_modifiers.h"
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {
namespace {

template <typename E>
class WireEnumRoundTrip : public ::testing::Test {};

using Enumerations =
    ::testing::Types<RecordingMode, PermissionStatus, HostPlatform, PermissionKind,
                     NotificationPermissionStatus, AudioFileFormat, AudioCaptureFailure,
                     AudioDeviceEventKind, NativeTranscodeFailure, SystemAudioFailure,
                     SpeechRecognitionFailure, TextDeliveryOutcome, HotkeyRegistrationStatus,
                     HotkeyCaptureEventKind, OverlayMode, CaptureCompletionKind, AnswerStatus,
                     ShortcutIntent, TriggerMode, HotkeyModifier, ShortcutBindingOrigin,
                     NativeShortcutHealthReason, NativeShortcutError, KeyCapTokenKind>;
// The typed test runs once per type in this list, so an enumeration is covered only after it has
// been added there.
TYPED_TEST_SUITE(WireEnumRoundTrip, Enumerations);

TYPED_TEST(WireEnumRoundTrip, EveryValueReadsBackFromItsNameAndNothingElseMatches) {
  using E = TypeParam;
  QSet<QString> names;
  for (const E value : wireValues<E>()) {
    const QString name = toWireName(value);
    ASSERT_FALSE(name.isEmpty());
    names.insert(name);
    // The upper-case check relies on each name having at least one lower-case letter; otherwise
    // toUpper would return the name itself, which does match.
    EXPECT_EQ(fromWireName<E>(name), value) << name.toStdString();
    // Matched exactly: neither another case nor surrounding blanks match.
    EXPECT_EQ(fromWireName<E>(name.toUpper()), std::nullopt) << name.toStdString();
    EXPECT_EQ(fromWireName<E>(name + u' '), std::nullopt) << name.toStdString();
    // The type name is passed with its length, so it needs no terminating zero.
    EXPECT_EQ(toText(value),
              QString::fromLatin1(WireNames<E>::type.data(),
                                  static_cast<qsizetype>(WireNames<E>::type.size())) +
                  u'.' + name);
  }
  // The set drops duplicates, so equal sizes mean that no two values share a name.
  EXPECT_EQ(names.size(), static_cast<qsizetype>(wireValues<E>().size()));
  EXPECT_EQ(fromWireName<E>(u""), std::nullopt);
  EXPECT_EQ(fromWireName<E>(u"noSuchValue"), std::nullopt);
  // A number outside the enumeration gives an empty name, so 99 must stay unused in the listed
  // types.
  EXPECT_EQ(toWireName(static_cast<E>(99)), QString());
}

TEST(WireEnum, NamesAreTheValueNamesTheChannelAndFilesUse) {
  EXPECT_EQ(toText(RecordingMode::singleSpeaker), "RecordingMode.singleSpeaker");
  EXPECT_EQ(toText(HostPlatform::linux), "HostPlatform.linux");
  // The modifiers are given in the reverse of the expected order, which shows that the output
  // order is fixed and not that of insertion.
  EXPECT_EQ(HotkeyModifiers({HotkeyModifier::meta, HotkeyModifier::shift, HotkeyModifier::alt,
                             HotkeyModifier::control})
                .wireNames(),
            (QStringList{"control", "alt", "shift", "meta"}));
  EXPECT_EQ(fromWireName<PermissionKind>(u"globalKeyObservation"),
            PermissionKind::globalKeyObservation);
  EXPECT_EQ(fromWireName<TextDeliveryOutcome>(u"permissionMissing"),
            TextDeliveryOutcome::permissionMissing);
  EXPECT_EQ(fromWireName<AudioFileFormat>(u"flacMono16k"), AudioFileFormat::flacMono16k);
}

TEST(WireEnum, PositionalEnumerationsKeepTheirOrder) {
  // Permission snapshots are indexed by kind, and statuses are compared by position.
  EXPECT_LT(PermissionStatus::authorized, PermissionStatus::denied);
  EXPECT_LT(PermissionStatus::denied, PermissionStatus::unknown);
  EXPECT_EQ(wireValues<PermissionKind>()[0], PermissionKind::microphone);
  // The unknown status must stay last, so a new value has to go before it.
  EXPECT_EQ(wireValues<NotificationPermissionStatus>().back(),
            NotificationPermissionStatus::unknown);
}

}  // namespace
}  // namespace orvane
