/*
 * Builds one fixed list of eight entries for the tests that need a filled tasks page, in the
 * language asked for. Each entry is made by a local helper that numbers the ids and places the
 * creation time relative to the shared reference time, and then gets its task, if it has one.
 * Tests pick entries by id and by position, so the order of creation is part of the contract.
 */
#pragma once

#include <QList>

#include "core/src/capture/entry_item.h"
#include "core/src/settings/lumeth_ui_language.h"
#include "tests/support/ui/ui_fixtures.h"

namespace orvane::test {

// A week of quick capture, in English or Chinese: notes, to-dos with a due day and a due time,
// reminders scheduled, failed and awaiting authorisation, and a completed to-do.
inline QList<EntryItem> realisticMemos(LumethUILanguage language) {
  // Every language other than English gets the Chinese text.
  const bool zh = language != LumethUILanguage::en;
  const auto text = [zh](const char* en, const char* chinese) {
    return zh ? QString::fromUtf8(chinese) : QString::fromUtf8(en);
  };
  // Minutes after the reference time; negative values lie before it.
  const auto at = [](qint64 minutes) { return fixtures::minutesFromReference(minutes); };
  // Counts up with each make() call, so an entry inserted in the middle renumbers all that follow.
  int n = 0;
  const auto make = [&](const QString& content, const char* source, qint64 createdMinutes) {
    return EntryItem::make(QStringLiteral("memo-%1").arg(++n), content, QString::fromLatin1(source),
                           at(createdMinutes));
  };
  QList<EntryItem> memos;
  EntryItem wifi = make(text("The studio wifi password is taped inside the fridge door",
                             "工作室的 Wi-Fi 密码贴在冰箱门内侧"),
                        "voiceAgent", -25);
  memos << wifi;
  EntryItem offsite = make(text("Book the venue for the team offsite", "预订团队外出活动的场地"),
                           "voiceAgent", -70);
  // A fixed day, which does not move with the reference time as the instants do.
  offsite.task = EntryTask{{}, QStringLiteral("2025-03-21"), {}, {}};
  memos << offsite;
  EntryItem invoice =
      make(text("Send the March invoice to Acme", "把三月份的发票发给 Acme"), "meeting", -120);
  invoice.task = EntryTask{at(60 * 20), {}, {}, {}};
  memos << invoice;
  EntryItem dentist =
      make(text("Call the dentist to move Tuesday's appointment", "给牙医打电话，把周二的预约改期"),
           "voiceAgent", -180);
  // 2 hours 53 minutes, that is 173 minutes, after the reference time.
  dentist.task =
      EntryTask{{}, {}, {}, EntryReminder{at(60 * 2 + 53), EntryReminderStatus::scheduled, {}}};
  memos << dentist;
  EntryItem plants =
      make(text("Water the plants before leaving", "出门前给植物浇水"), "voiceAgent", -240);
  // This one becomes memo-5.
  plants.task =
      EntryTask{{},
                {},
                {},
                EntryReminder{at(60 * 4 + 23), EntryReminderStatus::failed,
                              QStringLiteral("The notification could not be scheduled.")}};
  memos << plants;
  EntryItem standup =
      make(text("Prepare the notes for Monday's stand-up", "准备周一站会的要点"), "manual", -300);
  // Due after 66 hours and reminded after 65 hours 23 minutes, 37 minutes earlier.
  standup.task =
      EntryTask{at(60 * 66),
                {},
                {},
                EntryReminder{at(60 * 65 + 23), EntryReminderStatus::pendingAuthorization, {}}};
  memos << standup;
  EntryItem domain = make(text("Renew the company domain", "续费公司域名"), "voiceAgent", -60 * 26);
  // Created 26 hours and completed 2 hours before the reference time.
  domain.task = EntryTask{{}, {}, at(-60 * 2), {}};
  memos << domain;
  EntryItem quote = make(text("Quote from the interview: ship the small thing first, then listen",
                              "访谈摘录：先发布小的东西，然后认真倾听"),
                         "agentAnswer", -60 * 30);
  memos << quote;
  return memos;
}

}  // namespace orvane::test
