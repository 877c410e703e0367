#pragma once

#include <QLocale>
#include <optional>

#include "engine/src/encodable_value.h"

namespace orvane::platform {

class NativePreferences;

// The language of the native side's own dialogs. The application's message table is out of
// reach here, so they carry their English and Simplified Chinese texts themselves.
enum class NativeDialogLanguage { english, simplifiedChinese };

// The preference under which the chosen interface language is stored, a list holding one
// language ("zh-Hans" or "en"); absent while the system's language applies.
inline constexpr const char* kInterfaceLanguagesKey = "AppleLanguages";

// The first stored language when it is English or Chinese, else the system locale's language.
NativeDialogLanguage nativeDialogLanguage(const std::optional<engine::EncodableValue>& stored,
                                          const QLocale& system = QLocale::system());
NativeDialogLanguage nativeDialogLanguage(const NativePreferences& preferences);

// Picks the text of the language.
inline QString pickText(NativeDialogLanguage language, const QString& english,
                        const QString& chinese) {
  return language == NativeDialogLanguage::simplifiedChinese ? chinese : english;
}

}  // namespace orvane::platform
