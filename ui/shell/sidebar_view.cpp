/*
 * Builds every widget of the column once, in the constructor, and from then on only updates them.
 * Signals from the coordinator state, language, appearance, account and updater all lead to
 * refresh(), which rereads everything from the context, so it does not matter which signal comes
 * first. Taps change no widget here: they go to the coordinator or the appearance model, whose own
 * signals bring the result back. The avatar and the theme's brand icon have separate, smaller
 * paths. The handlers hold the context by reference, so it must outlive the view.
 */
#include "ui/shell/sidebar_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/src/settings/nav_section_info.h"
#include "ui/features/account/login_methods_rules.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/appearance_model.h"
#include "ui/kit/state/avatar_model.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/state/updater_model.h"
#include "ui/kit/widgets/brand_icon.h"
#include "ui/kit/widgets/text_block_view.h"
#include "ui/shell/sidebar_badge.h"
#include "ui/shell/sidebar_parts.h"

namespace orvane {

namespace {

constexpr int kBrandIcon = 36;
constexpr qreal kBrandCorner = 9;
const TextSpec kBrandName{FontFamily::system, 18, 600};
const TextSpec kBrandSubtitle{FontFamily::system, 13, 400};

}  // namespace

SidebarView::SidebarView(const Theme& theme, AppContext& context, QWidget* parent)
    : ThemedWidget(theme, parent), context_(context) {
  setObjectName(QStringLiteral("sidebar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(8);

  auto* brandBlock = new QWidget(this);
  brandBlock->setFixedHeight(kBrandHeight);
  auto* brandRow = new QHBoxLayout(brandBlock);
  brandRow->setContentsMargins(4, 0, 4, 0);
  brandRow->setSpacing(10);
  brand_ = new BrandIcon(theme, kBrandIcon, QString::fromLatin1(BrandIcon::kConsoleLogo));
  brand_->setCornerRadius(kBrandCorner);
  brandRow->addWidget(brand_);
  auto* names = new QVBoxLayout();
  names->setSpacing(0);
  name_ = new TextBlockView(theme, [](const Theme& t) {
    return oneLineBlock(t, QStringLiteral("Orvane"), kBrandName, t.colors().ink);
  });
  workspace_ = new TextBlockView(theme);
  // The names give way to the recording pill, which always shows whole: they end in an ellipsis
  // rather than being cut.
  for (TextBlockView* line : {name_, workspace_}) {
    // Ignored leaves the text's width out of the layout's sums, so a long name cannot push the
    // pill aside. A new policy starts with height-for-width off, hence the explicit flag.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    line->setSizePolicy(policy);
  }
  // The equal stretches above and below keep the two lines centred in the fixed height of the
  // block.
  names->addStretch();
  names->addWidget(name_);
  names->addWidget(workspace_);
  names->addStretch();
  brandRow->addLayout(names, 1);
  pill_ = new RecordingStatusPill(theme);
  pill_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  brandRow->addWidget(pill_, 0, Qt::AlignVCenter);
  column->addWidget(brandBlock);

  auto* list = new QWidget();
  list->setObjectName(QStringLiteral("sidebar-list"));
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(2);
  const auto addRow = [this, &theme, rows, &context](NavSection section) {
    auto* row = new SidebarRow(theme, section);
    // The section is captured by value because the parameter is gone by the time a tap comes.
    row->setOnTap([&context, section] { context.coordinator().selectSection(section); });
    rows_.insert(section, row);
    rows->addWidget(row);
  };
  // The order on screen comes from these two loops. rows_ is sorted by key and serves only for
  // lookup and updates.
  for (NavSection section : navSectionsIn(SidebarGroup::workspace))
    addRow(section);
  separator_ = new SidebarSeparator(theme);
  rows->addWidget(separator_);
  for (NavSection section : navSectionsIn(SidebarGroup::system))
    addRow(section);
  // Takes the spare height when the viewport is taller than the rows, which would otherwise spread
  // apart.
  rows->addStretch();
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("sidebar-scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Makes the list follow the viewport's width; with the horizontal bar off, a wider list would be
  // cut.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(list);
  scroll->viewport()->setAutoFillBackground(false);
  // Must come after setWidget(), which turns the list's background fill on. With both fills off,
  // the background painted by paintEvent() shows through.
  list->setAutoFillBackground(false);
  column->addWidget(scroll, 1);

  auto* footer = new QHBoxLayout();
  footer->setSpacing(2);
  account_ = new SidebarAccountRow(theme);
  account_->setOnTap([&context] { context.coordinator().selectSection(NavSection::account); });
  footer->addWidget(account_, 1);
  themeButton_ = new SidebarThemeButton(theme);
  themeButton_->setOnTap([&context] {
    // The scheme is read at the tap, not when the handler is set, so each tap picks the opposite
    // of what is in force then.
    context.appearance().select(context.appearance().isDark() ? LumethColorScheme::light
                                                              : LumethColorScheme::dark);
  });
  footer->addWidget(themeButton_);
  column->addLayout(footer);

  // Passing the view as the context object ends these connections when it is destroyed, so no
  // handler runs on a dead view.
  connect(&context.coordinatorState(), &CoordinatorStateModel::stateChanged, this,
          [this] { refresh(); });
  connect(&context.uiLanguage(), &UiLanguageModel::changed, this, [this] { refresh(); });
  connect(&context.appearance(), &AppearanceModel::changed, this, [this] { refresh(); });
  connect(&context.account(), &AccountModel::stateChanged, this, [this] { refresh(); });
  const auto showAvatar = [this] { account_->setAvatar(avatarImage(context_.avatar().state())); };
  connect(&context.avatar(), &AvatarModel::changed, this, showAvatar);
  // The signal reports later changes only, so an avatar that is already loaded has to be fetched
  // once by hand.
  showAvatar();
  connect(&context.updater(), &UpdaterModel::changed, this, [this] { refresh(); });
  connect(&theme, &Theme::changed, this, [this] { applyTheme(); });
  applyTheme();
  refresh();
}

void SidebarView::applyTheme() {
  brand_->setInvert(theme().isDark());
}

// Can be called at any time after construction and as often as needed, since it sets values and
// adds no widgets. The coordinator must already have a state, because the pointer is dereferenced
// unchecked.
void SidebarView::refresh() {
  const OrvaneCoordinatorState& state = *context_.coordinatorState().state();
  const AppL10n l10n = context_.l10n();
  const QString workspace = l10n.string(QStringLiteral("uiPersonalWorkspace"));
  // The builder is replaced only when the wording differs, as after a language change. It holds
  // its own copy of the text but takes the colour from the theme it is given.
  if (workspace_->text() != workspace) {
    workspace_->setBuilder([workspace](const Theme& t) {
      return oneLineBlock(t, workspace, kBrandSubtitle, t.colors().inkMuted);
    });
  }
  pill_->setStatus(state.recorderState, state.recordingElapsed,
                   l10n.string(QStringLiteral("uiPAUSE")), l10n.string(QStringLiteral("uiERR")));
  separator_->setText(l10n.string(QStringLiteral("uiSystem")));

  const UpdaterState& updater = context_.updater().state();
  for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
    const NavSection section = it.key();
    SidebarRow* row = it.value();
    // Inside the loop this flag hides the text of the same name above. Rows of the system group
    // get no badge, whatever the state says.
    const bool workspace = navSectionGroup(section) == SidebarGroup::workspace;
    row->setRow(l10n.string(navSectionLabelKey(section)), state.activeSection == section,
                workspace ? badgeForSection(section, state) : std::nullopt);
    if (section != NavSection::settings)
      continue;
    // A known version is enough to show the button; whether it reacts is a separate matter. With a
    // version present but canCheckForUpdates false, it is visible and inert.
    if (updater.availableVersion) {
      UpdaterModel* model = &context_.updater();
      row->showUpdate(*updater.availableVersion, context_.uiLanguage().language(),
                      updater.isConfigured && updater.canCheckForUpdates,
                      [model] { model->checkNow(); });
    } else {
      row->hideUpdate();
    }
  }

  // The user is tested apart from the signed-in flag, so a session without a user gives no display
  // name and an empty identity instead of a null dereference.
  const SessionState& session = context_.account().state();
  account_->setAccount(
      session.isSignedIn(), session.user ? session.user->displayName : std::optional<QString>(),
      session.user ? accountIdentity(*session.user) : QString(),
      l10n.string(QStringLiteral("navAccount")), state.activeSection == NavSection::account);
  // The label names what a tap will do, not the present scheme: in the dark it is the "ToLight"
  // text.
  themeButton_->setLabel(l10n.string(context_.appearance().isDark()
                                         ? QStringLiteral("sidebarThemeToggleToLight")
                                         : QStringLiteral("sidebarThemeToggleToDark")));
}

// Only the rounded background is drawn here; Qt paints the child widgets over it afterwards. The
// decoration's radius and corner style are overridden on a local copy.
void SidebarView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  BoxStyle style = sidebarDecoration(colors());
  style.radius = kRadius;
  style.continuous = true;
  theme().paintBox(painter, QRectF(rect()), style);
}

}  // namespace orvane
