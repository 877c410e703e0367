#pragma once

#include <QByteArray>
#include <QString>

#include "tests/support/service/loopback_service.h"

namespace orvane::test::e2e {

// The fixed answers of the service double for a run of the whole program.
inline const QString kHeardText = QStringLiteral("hello world this is a test");
inline const QString kPolishedText = QStringLiteral("Hello world, this is a test.");
inline const QString kMeetingTranscript = QStringLiteral("We met and agreed on the plan.");
inline const QString kMeetingSummary = QStringLiteral("The plan was agreed.");

// The secrets of the account that is already signed in.
inline const QString kRefreshToken = QStringLiteral("e2e-refresh-token");
inline const QString kDeviceCredential = QStringLiteral("e2e-device-credential");

// The account's phone number as the sidebar's row shows it while the account has no name.
inline const QString kMaskedPhone = QStringLiteral("+86138****0000");

// The phone number and one-time code of the first sign-in.
inline const QString kPhoneNumber = QStringLiteral("13800138000");
inline const QString kOneTimeCode = QStringLiteral("482193");
inline const QString kChallengesPath = QStringLiteral("/api/client/v1/auth/challenges");
inline const QString kVerifyPath = QStringLiteral("/api/client/v1/auth/challenges/ch-e2e/verify");
inline const QString kRefreshPath = QStringLiteral("/api/client/v1/auth/sessions/refresh");

// Where the meeting's recording is uploaded to.
inline const QString kUploadContentPath = QStringLiteral("/api/client/v1/uploads/s-1/content");

// Scripts the double for one run: the signed-in account (session refresh, device, consents,
// content key), capabilities with the streamed dictation, the dictation WebSocket (the heard
// text once it received sound, an empty text for silence alone), polishing, and the meeting's
// upload, transcription job and minutes. The upload's content is kept in its requests.
void scriptRoadService(LoopbackService& service);

// The signed-in account has a name: `displayName` comes with every session refresh.
void scriptAccountName(LoopbackService& service, const QString& displayName);

// The service takes no dictation from a person who is not signed in: the dictation's stream is
// refused as "unauthenticated".
void refuseDictationSignedOut(LoopbackService& service);

// Adds the first sign-in of a new user: a challenge for kPhoneNumber, whose code kOneTimeCode the
// service accepts once (a second use is refused as "challenge_consumed", as the service does),
// no Google sign-in, and device registrations held to the documented record.
void scriptFirstSignIn(LoopbackService& service);

}  // namespace orvane::test::e2e
