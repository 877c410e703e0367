/*
 * Lays out the main window and keeps it in step with the coordinator's state. The constructor
 * makes the fixed children; each change of state or language then runs refresh, which updates
 * texts and toasts, swaps the page, adds or removes sheets and finally calls arrange for geometry
 * and stacking. Closing a sheet or a toast only calls the coordinator, and the widgets follow when
 * the state changes. Replaced pages and sheets are hidden at once but deleted later, because one
 * of their own handlers may still be running.
 */
#include "ui/shell/main_window_view.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "core/src/settings/nav_section_info.h"
#include "core/src/util/freed_memory.h"
#include "ui/features/login/login_page.h"
#include "ui/features/onboarding/onboarding_page.h"
#include "ui/features/vocabulary/vocabulary_page.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/ui_language_model.h"
#include "ui/kit/theme/motion_policy.h"
#include "ui/kit/widgets/console_page.h"
#include "ui/kit/widgets/orvane_banner.h"
#include "ui/kit/widgets/page_parts.h"
#include "ui/kit/widgets/sheet_layer.h"
#include "ui/kit/widgets/text_block_view.h"
#include "ui/kit/widgets/toast_host.h"
#include "ui/shell/root_pages.h"
#include "ui/shell/sidebar_view.h"
#include "ui/shell/toast_placement.h"
#include "ui/shell/window_drag_region.h"

namespace orvane {

namespace {

// What stands in place of the page after a degraded start: one muted line, centred.
class BlockedStartupPane : public ThemedWidget {
 public:
  using ThemedWidget::ThemedWidget;

  // refresh calls this on every state change, so an unchanged text returns early and costs no
  // repaint.
  void setText(const QString& text) {
    if (text == text_)
      return;
    text_ = text;
    update();
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    drawElidedLine(painter, QRectF(rect()), text_, theme().font(OrvaneTextRole::rowTitle),
                   colors().inkMuted, Qt::AlignHCenter);
  }

 private:
  QString text_;
};

// The placeholder page of a section: its title in the page frame, and nothing else yet.
class SectionPlaceholder : public ConsolePage {
 public:
  SectionPlaceholder(const Theme& theme, const AppContext& context, NavSection section) {
    const QString key = navSectionLabelKey(section);
    setObjectName(QStringLiteral("page-") + toWireName(section));
    PageStage::Options options;
    options.title = context.l10n().string(key);
    stage_ = new PageStage(theme, options);
    addSection(stage_);
    // The connection keeps the key rather than the title, so the text can be looked up anew in the
    // new language. It ends with the page, but context is held by reference and must outlive it.
    QObject::connect(&context.uiLanguage(), &UiLanguageModel::changed, this,
                     [this, &context, key] { stage_->setTitle(context.l10n().string(key)); });
  }

 private:
  PageStage* stage_;
};

}  // namespace

QWidget* sectionPlaceholderPage(const Theme& theme, const AppContext& context, NavSection section) {
  return new SectionPlaceholder(theme, context, section);
}

QWidget* sheetPlaceholderPage(const Theme& theme, const AppContext& context, SheetKind kind) {
  auto* page = new QWidget();
  page->setObjectName(QString::fromLatin1(sheetSpec(kind).key) + QStringLiteral("-page"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(32, 32, 32, 32);
  auto* title =
      new TextBlockView(theme, context.l10n().string(QString::fromLatin1(sheetSpec(kind).titleKey)),
                        OrvaneTextRole::sheetTitle, [](const OrvaneColors& c) { return c.ink; });
  title->setAlignment(Qt::AlignHCenter);
  column->addStretch();
  column->addWidget(title);
  column->addStretch();
  return page;
}

MainWindowView::MainWindowView(const Theme& theme, AppContext& context,
                               MainWindowViewOptions options, QWidget* parent)
    : ThemedWidget(theme, parent), context_(context), options_(std::move(options)) {
  setObjectName(QStringLiteral("main-window-view"));
  // A factory from the caller is kept. The defaults hold theme and context by reference, so both
  // must outlive the view.
  if (!options_.sectionPage)
    options_.sectionPage = [&theme, &context](NavSection section) {
      return sectionPageFor(theme, context, section);
    };
  if (!options_.sheetPage)
    options_.sheetPage = [&theme, &context](SheetKind kind) -> QWidget* {
      if (kind == SheetKind::login)
        return new LoginPage(theme, context);
      if (kind == SheetKind::vocabulary)
        return new VocabularyPage(theme, context);
      if (kind == SheetKind::onboarding)
        return new OnboardingPage(theme, context);
      return sheetPlaceholderPage(theme, context, kind);
    };

  sidebar_ = new SidebarView(theme, context, this);
  if (options_.titleBarInset > 0) {
    dragStrip_ = new WindowDragRegion(WindowDragActions{options_.startDragging, {}, {}}, this);
    dragStrip_->setObjectName(QStringLiteral("sidebar-drag-strip"));
  }
  // Whether there is a banner is settled here once. refresh later reads the message without
  // testing it, so the context must keep it as long as the view lives. The banner starts empty and
  // gets its text from the refresh below.
  if (context.startupMessage()) {
    banner_ = new OrvaneBanner(theme, BannerInfo{BannerStyle::warning, {}, {}, {}, {}},
                               BannerVariant::inlineBox, this);
    banner_->setObjectName(QStringLiteral("shell-error-banner"));
    if (context.degraded()) {
      blocked_ = new BlockedStartupPane(theme, this);
      blocked_->setObjectName(QStringLiteral("shell-blocked-pane"));
    }
  }
  toasts_ = new ToastHost(
      theme, context.l10n(),
      [&context](const QString& id) { context.coordinator().dismissToast(id); }, this);
  toasts_->setObjectName(QStringLiteral("toast-host"));

  connect(&context.coordinatorState(), &CoordinatorStateModel::stateChanged, this,
          [this] { refresh(); });
  connect(&context.uiLanguage(), &UiLanguageModel::changed, this, [this] { refresh(); });
  // This first pass must come after the children are made, since refresh and arrange use the
  // sidebar and the toasts without a check.
  refresh();
}

MainWindowView::~MainWindowView() = default;

// The product loses its fraction before the clamp: a width of 601 gives 240, while 700 would give
// 280 and is cut to 272.
int MainWindowView::sidebarWidthFor(int windowWidth) {
  return std::clamp(int(kSidebarShare * windowWidth), 0, kSidebarMaxWidth);
}

// QMap iterates by key, so the list follows the order of the SheetKind values. A layer that was
// destroyed leaves a null pointer, which is skipped.
QList<SheetLayer*> MainWindowView::sheets() const {
  QList<SheetLayer*> shown;
  for (const QPointer<SheetLayer>& layer : sheets_)
    if (layer)
      shown << layer.data();
  return shown;
}

// The order of the steps matters: the banner needs its text before arrange asks for its height,
// and a new page or sheet must exist before it can be placed.
void MainWindowView::refresh() {
  const OrvaneCoordinatorState& state = *context_.coordinatorState().state();
  const AppL10n l10n = context_.l10n();
  if (banner_) {
    const BannerInfo info{BannerStyle::warning,
                          l10n.string(QStringLiteral("uiSomethingWentWrong")),
                          context_.startupMessage()->resolve(l10n.lookupFunction()),
                          {},
                          {}};
    if (!(banner_->info() == info))
      banner_->setInfo(info);
  }
  if (blocked_) {
    // The constructor assigns nothing but a BlockedStartupPane to blocked_, so the cast holds.
    static_cast<BlockedStartupPane*>(blocked_)->setText(
        l10n.string(QStringLiteral("uiSomethingWentWrong")));
    blocked_->setAccessibleName(l10n.string(QStringLiteral("uiSomethingWentWrong")));
  }
  // Most states (a level tick, say) change neither the language nor the toasts.
  const LumethUILanguage language = context_.uiLanguage().language();
  if (language != toastLanguage_) {
    toastLanguage_ = language;
    toasts_->setL10n(l10n);
  }
  // shownToasts_ has no value before the first pass, so the first list is handed over even when it
  // is empty.
  if (!shownToasts_ || !(*shownToasts_ == state.toasts)) {
    shownToasts_ = state.toasts;
    toasts_->setToasts(state.toasts);
  }
  refreshPage();
  refreshSheets();
  arrange();
}

void MainWindowView::refreshPage() {
  // A degraded start keeps the page away: nothing may be changed on the fallback stores.
  if (blocked_)
    return;
  const NavSection section = context_.coordinatorState().activeSection();
  // pageSection_ is home before any page exists, so page_ is tested too; otherwise a start on home
  // would build no page.
  if (page_ && section == pageSection_)
    return;
  // The old page may be the one whose handler selected the section: it goes once that returns.
  if (page_) {
    page_->hide();
    // A page of a long history frees megabytes when it goes; the allocator keeps them unless
    // asked to give them back, so every walk through the pages would leave memory behind.
    connect(page_, &QObject::destroyed, this, [] { QTimer::singleShot(0, &returnFreedMemory); });
    // destroyed is emitted before the page's children are deleted, so the zero timer above puts
    // the memory call off until the whole deletion is over.
    page_->deleteLater();
  }
  pageSection_ = section;
  page_ = options_.sectionPage(section);
  page_->setParent(this);
  page_->show();
  // A new child lands on top of its siblings. This puts it below the toasts, and refreshSheets,
  // which runs next, raises the open sheets over it again.
  page_->stackUnder(toasts_);
}

// The action holds the coordinator by reference, so the coordinator must outlive the layer. The
// layer itself goes in refreshSheets, once shownSheets no longer lists its kind.
std::function<void()> MainWindowView::dismissActionOf(SheetKind kind) {
  CoordinatorApi& coordinator = context_.coordinator();
  switch (kind) {
    case SheetKind::onboarding:
      // Closing onboarding also stops its live permission polling.
      return [&coordinator] { coordinator.setShowOnboarding(false); };
    case SheetKind::login:
      return [&coordinator] { coordinator.setShowLogin(false); };
    case SheetKind::vocabulary:
      return [&coordinator] { coordinator.setShowVocabularyManager(false); };
  }
  return {};
}

// Works by difference: layers whose kind is no longer shown go, missing ones are built, and the
// rest are left alone, so an open sheet keeps its widgets through unrelated state changes.
void MainWindowView::refreshSheets() {
  const QList<SheetKind> shown = shownSheets(*context_.coordinatorState().state());
  for (auto it = sheets_.begin(); it != sheets_.end();) {
    if (!shown.contains(it.key())) {
      // A barrier tap closes its own sheet from inside the tap's handler: it goes afterwards.
      if (SheetLayer* layer = it.value().data()) {
        layer->hide();
        layer->deleteLater();
      }
      // erase returns the next entry, so only the other branch advances the iterator.
      it = sheets_.erase(it);
    } else {
      ++it;
    }
  }
  for (SheetKind kind : shown) {
    // An entry whose layer was destroyed elsewhere counts as missing and is replaced, so the raise
    // loop below finds a live layer for each shown kind.
    if (sheets_.contains(kind) && sheets_.value(kind))
      continue;
    auto* layer = new SheetLayer(theme(), kind, options_.sheetPage(kind), dismissActionOf(kind),
                                 options_.sheetTopInset, this);
    sheets_.insert(kind, layer);
    layer->setGeometry(rect());
    layer->show();
  }
  // Sheets stack in their order; the toasts stay above them, so that what an action in a sheet
  // reports (a permission action that failed, say) is seen.
  for (SheetKind kind : shown)
    sheets_.value(kind)->raise();
  toasts_->raise();
}

void MainWindowView::arrange() {
  const int w = width();
  const int h = height();
  // In a window 1000 wide the rail is 272: the sidebar starts at 16 and is 240 wide, and the
  // content gets the other 728.
  const int rail = sidebarWidthFor(w);
  sidebar_->setGeometry(kRailInset, kRailTop, std::max(0, rail - 2 * kRailInset),
                        std::max(0, h - kRailTop - kRailInset));
  if (dragStrip_) {
    // The default inset of 48 is cut to 40, the same as kRailTop, so the strip ends where the
    // sidebar's top edge begins.
    dragStrip_->setGeometry(0, 0, rail, std::min(options_.titleBarInset, kDragStripMax));
    dragStrip_->raise();
  }
  QRect content(rail, 0, w - rail, h);
  if (banner_) {
    const int bannerWidth = std::max(0, content.width() - 2 * kBannerInset);
    const int bannerHeight = banner_->hasHeightForWidth() ? banner_->heightForWidth(bannerWidth)
                                                          : banner_->sizeHint().height();
    banner_->setGeometry(content.left() + kBannerInset, kBannerInset, bannerWidth, bannerHeight);
    // QRect::bottom is the last row inside the rectangle, hence the 1: a banner 60 high at 40 ends
    // in row 99, and the content begins at 100.
    content.setTop(banner_->geometry().bottom() + 1);
  }
  if (blocked_)
    blocked_->setGeometry(content);
  else if (page_)
    page_->setGeometry(content);
  arrangeToasts();
  for (const QPointer<SheetLayer>& layer : sheets_) {
    if (!layer)
      continue;
    layer->setGeometry(rect());
  }
  // Raising the drag strip above put it over the sheets too, so they are raised again in their
  // order, followed by the toasts.
  for (SheetKind kind : shownSheets(*context_.coordinatorState().state()))
    if (sheets_.value(kind))
      sheets_.value(kind)->raise();
  toasts_->raise();
}

void MainWindowView::arrangeToasts() {
  // The overlay capsule is a window of its own over this one: the toasts keep clear of it.
  std::optional<QRect> capsule = context_.coordinatorState().state()->overlayFrame;
  // The frame is in global coordinates: its corner is mapped into the view and its size kept.
  // While the view is hidden the capsule is left out; showEvent places the toasts again.
  if (capsule && isVisible())
    capsule = QRect(mapFromGlobal(capsule->topLeft()), capsule->size());
  else
    capsule.reset();
  toasts_->setGeometry(ToastPlacement::place(size(), toasts_->sizeHint(), kToastBottom, capsule));
}

void MainWindowView::showEvent(QShowEvent* event) {
  ThemedWidget::showEvent(event);
  // A move of the window changes where the capsule is over it.
  QWindow* shown = window()->windowHandle();
  // The native window may not exist when the view is built, so it is looked up on show. The
  // comparison keeps repeated shows from connecting twice, and a view moved to another window
  // first drops its connections to the old one.
  if (shown && shown != watchedWindow_) {
    if (watchedWindow_)
      disconnect(watchedWindow_, nullptr, this, nullptr);
    watchedWindow_ = shown;
    connect(shown, &QWindow::xChanged, this, [this] { arrangeToasts(); });
    connect(shown, &QWindow::yChanged, this, [this] { arrangeToasts(); });
  }
  arrangeToasts();
}

void MainWindowView::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  arrange();
}

void MainWindowView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colors().canvas);
}

}  // namespace orvane
