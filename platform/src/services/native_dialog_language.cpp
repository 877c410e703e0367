/*
 * Chooses the language of native dialogs: the preferences overload fetches the stored value and
 * hands it to the other one, which tries the list's first entry and then the system locale.
 */
#include "platform/src/services/native_dialog_language.h"

#include "platform/src/os/native_preferences.h"

namespace orvane::platform {

NativeDialogLanguage nativeDialogLanguage(const std::optional<engine::EncodableValue>& stored,
                                          const QLocale& system) {
  const auto* list = stored ? stored->getIf<engine::EncodableList>() : nullptr;
  if (list != nullptr && !list->empty()) {
    if (const auto* first = list->front().getIf<QString>()) {
      // Only the prefix counts, in either case: "zh-Hans" and "ZH-TW" both give Simplified
      // Chinese, while "fr" passes both tests unmatched and leaves the choice to the system
      // locale.
      if (first->startsWith(u"zh", Qt::CaseInsensitive))
        return NativeDialogLanguage::simplifiedChinese;
      if (first->startsWith(u"en", Qt::CaseInsensitive))
        return NativeDialogLanguage::english;
    }
  }
  return system.language() == QLocale::Chinese ? NativeDialogLanguage::simplifiedChinese
                                               : NativeDialogLanguage::english;
}

NativeDialogLanguage nativeDialogLanguage(const NativePreferences& preferences) {
  return nativeDialogLanguage(preferences.value(QString::fromLatin1(kInterfaceLanguagesKey)));
}

}  // namespace orvane::platform
