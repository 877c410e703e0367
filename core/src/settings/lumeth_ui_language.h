#pragma once

#include <QString>
#include <optional>

namespace orvane {

// The user's interface-language choice. No choice (never chosen, or an unknown stored text)
// is std::nullopt; callers treat it as zhHans.
enum class LumethUILanguage { zhHans, en };

// The stored text: "zh-Hans" or "en".
QString lumethUILanguageName(LumethUILanguage language);
// Exact match of a stored text; anything else is no choice.
std::optional<LumethUILanguage> parseLumethUILanguage(const QString& text);

}  // namespace orvane
