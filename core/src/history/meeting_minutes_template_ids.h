#pragma once

#include <QString>
#include <QStringView>

namespace orvane {

// Minutes template ids as records store them. Older readers of "history.json" know only the
// legacy set ("general", "project_sync", "user_interview", "custom"), so a newer id is stored
// under a second key with a legacy fallback beside it.
namespace MeetingMinutesTemplateIds {

inline const QString general = QStringLiteral("general");

bool isLegacy(QStringView id);
// True when the id is not one of the legacy set.
bool needsV2(QStringView id);
// The id when it is one of the legacy set, else "general".
QString legacyFallback(const QString& id);

}  // namespace MeetingMinutesTemplateIds

// True when `line` is one of the 23 section headings that the minutes templates produce.
bool isMinutesSectionHeading(QStringView line);
// True when `line` is one of the five headings of the "general" template.
bool isGeneralMinutesHeading(QStringView line);

}  // namespace orvane
