/*
 * Declares a page whose look follows from the models in AppContext plus a few flags of its own.
 * The flags cover what no model knows: which deletion panel is open, whether a request is running
 * and whether the invite code was just copied. Private coroutines change them and call refresh(),
 * which carries them to the widgets. The widget pointers do not own anything, as Qt's parent
 * widgets do, and the getters hand out the same pointers.
 */
#pragma once

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/auth/session_state.h"
#include "core/src/util/scheduler.h"
#include "ui/kit/widgets/console_page.h"
#include "ui/kit/widgets/themed_widget.h"

class QLineEdit;

namespace orvane {

class AccountAvatarButton;
class AccountLoginMethods;
class AppContext;
class Eyebrow;
class InviteCodeCapsule;
class NicknameEditor;
class OrvaneGhostButton;
class OrvanePrimaryButton;
class OrvaneSecondaryButton;
class Theme;
class TextBlockView;

// The main window's account section. Signed out: an invitation to sign in. Signed in: the
// identity stage (avatar, nickname, identity lines, delete and sign-out), at most one inline
// panel of the account deletion, the sign-in methods, and the usage and invite groups. The
// account is reached through the facade and the avatar store; copying, toasts, sign-out and
// the sign-in sheet through the coordinator.
class AccountPage : public ConsolePage {
  Q_OBJECT

 public:
  // How long the invite capsule shows that its code was copied, in milliseconds.
  static constexpr Millis kCopiedFeedback{1600};

  // Keeps references to both arguments, so they must outlive the page. The context must also
  // outlive a deletion request still running after the page is gone.
  AccountPage(const Theme& theme, AppContext& context, QWidget* parent = nullptr);
  ~AccountPage() override;

  // Signed-out view.
  QWidget* signedOutStage() const { return signedOut_; }
  OrvanePrimaryButton* signInButton() const { return signIn_; }
  TextBlockView* signedOutTitle() const { return signedOutTitle_; }
  // Signed-in view.
  QWidget* signedInStage() const { return signedIn_; }
  AccountAvatarButton* avatarButton() const { return avatar_; }
  NicknameEditor* nicknameEditor() const { return nickname_; }
  // The texts of the identity lines now in use, from top to bottom.
  QStringList identityTexts() const;
  OrvaneGhostButton* deleteButton() const { return delete_; }
  // Shown while the device registration failed: registers again at once.
  OrvaneGhostButton* retryRegistrationButton() const { return retryRegistration_; }
  OrvaneSecondaryButton* signOutButton() const { return signOut_; }
  QWidget* confirmPanel() const { return confirmPanel_; }
  OrvanePrimaryButton* confirmDeletionButton() const { return confirmDeletion_; }
  QWidget* codePanel() const { return codePanel_; }
  QLineEdit* deletionCodeField() const;
  OrvanePrimaryButton* deleteWithCodeButton() const { return deleteWithCode_; }
  OrvaneGhostButton* cancelCodeButton() const { return cancelCode_; }
  TextBlockView* deletionErrorLine() const { return deletionError_; }
  // Empty when there is no error. The text is the same whether it shows in the code panel or on
  // the line below.
  QString deletionError() const { return deletionErrorText_.value_or(QString()); }
  bool deletionBusy() const { return deletionBusy_; }
  // Null until the first signed-in refresh and again after signing out. The widget is replaced
  // when the user changes, so callers should not hold on to it.
  AccountLoginMethods* loginMethods() const { return methods_; }
  // The figure as refreshUsage() last formatted it, with the group separators of the app's
  // language.
  QString wordsShown() const;
  QString minutesShown() const;
  InviteCodeCapsule* inviteCapsule() const { return capsule_; }

  void pickAvatar();
  void removeAvatar();
  // Does nothing while the account state holds no invite code.
  void copyInviteCode();

 private:
  void build(const Theme& theme);
  QWidget* buildSignedOut(const Theme& theme);
  QWidget* buildSignedIn(const Theme& theme);
  QWidget* buildDeletionPanels(const Theme& theme);
  QWidget* buildGroups(const Theme& theme);
  // Needs the widgets from build() and must follow every change to the flags below.
  void refresh();
  void refreshAvatar();
  void refreshUsage();
  void loadInviteCode();
  // Without a messageKey the text is derived from error, which must then not be null.
  void toastFailure(const QString& titleKey, const std::exception_ptr& error,
                    const std::optional<QString>& messageKey = std::nullopt);

  QCoro::Task<void> runPick();
  QCoro::Task<void> runRemove();
  QCoro::Task<void> runSaveNickname(QString name);
  QCoro::Task<void> runReauthenticate();
  QCoro::Task<void> reauthenticateSteps();
  QCoro::Task<void> runVerifyDeletion(QString code);
  QCoro::Task<void> verifyDeletionSteps(QString code);
  // Runs the steps that `start` begins with the deletion busy; their failure shows on the
  // deletion's error line.
  QCoro::Task<void> runDeletionStep(std::function<QCoro::Task<void>()> start);
  // Uses nothing of the page after its wait, so it finishes its work even when the page is
  // destroyed meanwhile.
  QCoro::Task<void> runDeletionRequest();
  QCoro::Task<void> runCopy(QString code);
  void cancelCodeStep();

  AppContext& context_;
  const Theme& theme_;
  // Lives exactly as long as the page. Coroutines hold it weakly and test only whether it has
  // expired; the value itself is never read. A strong copy kept elsewhere would make a destroyed
  // page look alive.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);

  // Takes precedence over codeStepShown_: with both set, only the confirmation shows.
  bool confirmShown_ = false;
  bool codeStepShown_ = false;
  // True from the start of a deletion step to its end. While it is set, refresh() leaves the
  // deletion buttons without handlers.
  bool deletionBusy_ = false;
  // Cleared when a new step starts and when the code step is cancelled.
  std::optional<QString> deletionErrorText_;
  // The user id whose invite code was already requested, which limits refresh() to one request per
  // sign-in.
  std::optional<QString> inviteRequestedFor_;
  // The user id for which methods_ was built; a different one makes refresh() replace the widget.
  std::optional<QString> methodsUser_;
  TaskSlot copyFeedback_;
  bool inviteCopied_ = false;
  bool nicknameSaving_ = false;

  QWidget* signedOut_ = nullptr;
  TextBlockView* signedOutTitle_ = nullptr;
  TextBlockView* signedOutLine_ = nullptr;
  OrvanePrimaryButton* signIn_ = nullptr;

  QWidget* signedIn_ = nullptr;
  AccountAvatarButton* avatar_ = nullptr;
  NicknameEditor* nickname_ = nullptr;
  QWidget* identity_ = nullptr;
  // Grows to the largest number of lines needed so far. Views beyond the current number are hidden
  // and kept for reuse.
  QList<TextBlockView*> identityLines_;
  OrvaneGhostButton* retryRegistration_ = nullptr;
  OrvaneGhostButton* delete_ = nullptr;
  OrvaneSecondaryButton* signOut_ = nullptr;

  ThemedWidget* confirmPanel_ = nullptr;
  TextBlockView* confirmTitle_ = nullptr;
  TextBlockView* confirmText_ = nullptr;
  OrvanePrimaryButton* confirmDeletion_ = nullptr;
  OrvaneGhostButton* cancelConfirm_ = nullptr;
  ThemedWidget* codePanel_ = nullptr;
  TextBlockView* codePrompt_ = nullptr;
  // Always a SunkField, which the casts in the implementation depend on.
  QWidget* codeBox_ = nullptr;
  TextBlockView* codeError_ = nullptr;
  OrvanePrimaryButton* deleteWithCode_ = nullptr;
  OrvaneGhostButton* cancelCode_ = nullptr;
  TextBlockView* deletionError_ = nullptr;

  QWidget* methodsHolder_ = nullptr;
  AccountLoginMethods* methods_ = nullptr;

  QWidget* usageGroup_ = nullptr;
  QWidget* inviteGroup_ = nullptr;
  // Usage at 0, invite at 1.
  QList<Eyebrow*> groupLabels_;
  TextBlockView* wordsNumber_ = nullptr;
  TextBlockView* wordsLabel_ = nullptr;
  TextBlockView* minutesNumber_ = nullptr;
  TextBlockView* minutesLabel_ = nullptr;
  TextBlockView* inviteHeadline_ = nullptr;
  TextBlockView* invitePitch_ = nullptr;
  InviteCodeCapsule* capsule_ = nullptr;
  // The early access line at 0, followed by the perks in the order of their keys.
  QList<TextBlockView*> perks_;
  QString words_;
  QString minutes_;
};

}  // namespace orvane
