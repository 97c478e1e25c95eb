#include "presentation/features/ai/pages/ai_hub_page.h"

#include "core/theme/home_tokens.h"
#include "core/theme/theme_tokens.h"
#include "data/sync/sync_engine.h"
#include "domain/access/access.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvik {

namespace T = tokens::home;

namespace {

struct ToolCopy {
    QString glyph;
    QString (AppLocalizations::*title)() const;
    QString (AppLocalizations::*about)() const;
};

// The hub's tools in the order of aiHubToolSpecs().
const QList<ToolCopy> &toolCopies()
{
    static const QList<ToolCopy> copies = {
        {QStringLiteral("monitor_heart"), &AppLocalizations::aiToolRadiograph, &AppLocalizations::aiToolRadiographAbout},
        {QStringLiteral("edit_note"), &AppLocalizations::aiToolScribe, &AppLocalizations::aiToolScribeAbout},
        {QStringLiteral("biotech"), &AppLocalizations::aiToolPathology, &AppLocalizations::aiToolPathologyAbout},
        {QStringLiteral("coronavirus"), &AppLocalizations::aiToolEtiology, &AppLocalizations::aiToolEtiologyAbout},
        {QStringLiteral("campaign"), &AppLocalizations::aiToolReactivation, &AppLocalizations::aiToolReactivationAbout},
    };
    return copies;
}

// The tool's icon in the brand colour on a small brand-tinted square.
class ToolSquare : public QWidget {
public:
    ToolSquare(const QString &glyph, QWidget *parent) : QWidget(parent), glyph_(glyph)
    {
        setFixedSize(T::aiToolSquare, T::aiToolSquare);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const RudodazaColors &c = Theme::mc(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(c.brandTint);
        p.drawRoundedRect(QRectF(rect()), tokens::radius::md, tokens::radius::md);
        const QPixmap icon = MaterialIcon{glyph_}.icon(c.brand, T::aiToolIcon).pixmap(T::aiToolIcon, T::aiToolIcon);
        p.drawPixmap((width() - T::aiToolIcon) / 2, (height() - T::aiToolIcon) / 2, icon);
    }

private:
    QString glyph_;
};

// The banner's box in the notice colour.
class BannerBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::mc(this).attentionBg);
        p.drawRoundedRect(QRectF(rect()), T::aiBannerRadius, T::aiBannerRadius);
    }
};

} // namespace

// --- card ---

AiToolCard::AiToolCard(const QString &glyph, const QString &title, const QString &about, bool needsPatient,
                       const QString &tip, std::function<void()> onTap, QWidget *parent)
    : AppCard(new QWidget, parent, QMargins(T::aiCardPad, T::aiCardPad, T::aiCardPad, T::aiCardPad), onTap, std::nullopt,
              QMargins(0, 0, 0, T::aiCardBelow)),
      title_(title), tip_(tip), onTap_(std::move(onTap))
{
    setObjectName(QStringLiteral("aiToolCard"));
    setFocusPolicy(Qt::StrongFocus);
    QWidget *child = layout()->itemAt(0)->widget();
    auto *row = new QHBoxLayout(child);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new ToolSquare(glyph, child), 0, Qt::AlignTop);
    row->addSpacing(T::aiTitleGap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(tokens::space::xxs);
    auto *head = new QHBoxLayout;
    head->setSpacing(tokens::space::tight);
    auto *name = styledLabel(child, title, &RudodazaText::heading, &RudodazaColors::ink, false);
    name->setObjectName(QStringLiteral("aiToolTitle"));
    head->addWidget(name);
    head->addWidget(new IconView(MaterialIcon{QStringLiteral("auto_awesome")}, T::aiSparkle, &RudodazaColors::brand, child));
    head->addStretch(1);
    texts->addLayout(head);
    auto *description = styledLabel(child, about, &RudodazaText::body, &RudodazaColors::inkSoft, true);
    description->setObjectName(QStringLiteral("aiToolAbout"));
    texts->addWidget(description);
    row->addLayout(texts, 1);
    row->addSpacing(T::aiTrailingGap);
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft || (parent && parent->isRightToLeft());
    auto *trailing = new IconView(MaterialIcon{needsPatient ? QStringLiteral("person_search")
                                                            : rtl ? QStringLiteral("chevron_left")
                                                                  : QStringLiteral("chevron_right")},
                                  tokens::size::iconMd, &RudodazaColors::inkMuted, child);
    trailing->setToolTip(tip_);
    row->addWidget(trailing, 0, Qt::AlignVCenter);
    setAccessibleName(title + QStringLiteral(", ") + about);
    setAccessibleDescription(tip_);
}

void AiToolCard::tap()
{
    if (onTap_)
        onTap_();
}

void AiToolCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        tap();
        event->accept();
        return;
    }
    AppCard::keyPressEvent(event);
}

void AiToolCard::paintEvent(QPaintEvent *event)
{
    AppCard::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::mc(this).brand, tokens::stroke::ring));
    p.setBrush(Qt::NoBrush);
    const QRectF box = QRectF(rect().marginsRemoved(QMargins(0, 0, 0, T::aiCardBelow))).adjusted(1, 1, -1, -1);
    p.drawRoundedRect(box, tokens::radius::xl, tokens::radius::xl);
}

// --- page ---

AiHubPage::AiHubPage(AiHubServices services, QWidget *parent) : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("aiHubPage"));
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("aiHubScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget;
    page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(T::aiPad, T::aiPad, T::aiPad, T::aiPad);
    auto *content = new QWidget(page);
    content_ = content;
    content->setMaximumWidth(T::aiContentMax);
    centre->addWidget(content, 1, Qt::AlignTop);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    intro_ = styledLabel(content, QString(), &RudodazaText::body, &RudodazaColors::inkSoft, true);
    intro_->setObjectName(QStringLiteral("aiHubIntro"));
    column->addWidget(intro_);
    column->addSpacing(T::aiIntroGap);
    bannerSlot_ = new QVBoxLayout;
    bannerSlot_->setSpacing(0);
    column->addLayout(bannerSlot_);
    toolsSlot_ = new QVBoxLayout;
    toolsSlot_->setSpacing(0);
    column->addLayout(toolsSlot_);
    column->addSpacing(T::aiEndGap);
    column->addStretch(1);
    scroll->setWidget(page);

    RudodazaScaffold::Args frame;
    frame.body = scroll;
    frame.titleFor = [](const AppLocalizations &l10n) { return l10n.aiHubTitle(); };
    frame.location = QStringLiteral("/ai");
    scaffold_ = new RudodazaScaffold(std::move(frame), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold_);
    setFocusProxy(scaffold_);

    const auto revisions = services_.accessRevisions ? services_.accessRevisions() : Access::revision();
    access_ = revisions.listen([this](int) { rebuildTools(); });
    const auto phases = services_.syncPhases
                            ? services_.syncPhases()
                            : SyncEngine::globalStatus().values().map([](const SyncSnapshot &s) { return s.phase; });
    sync_ = phases.listen([this](const SyncPhase &phase) {
        phase_ = phase;
        showProblem(aiHubProblem(anyAvailable(), phase_ == SyncPhase::offline));
    });
    rebuildTools();
    showProblem(aiHubProblem(anyAvailable(), phase_ == SyncPhase::offline));
}

AiHubPage::~AiHubPage()
{
    access_.cancel();
    sync_.cancel();
}

bool AiHubPage::available(AiTool tool) const
{
    return services_.toolAvailable ? services_.toolAvailable(tool) : aiToolAvailable(tool);
}

bool AiHubPage::anyAvailable() const
{
    for (AiTool tool :
         {AiTool::radiograph, AiTool::scribe, AiTool::summary, AiTool::pathology, AiTool::etiology, AiTool::outreach})
        if (available(tool))
            return true;
    return false;
}

QStringList AiHubPage::visibleToolRoutes() const
{
    const auto allows = services_.allows ? services_.allows
                                         : std::function<bool(const QString &)>([](const QString &route) {
                                               return Access::allowsLocation(route);
                                           });
    return aiHubVisibleRoutes([this](AiTool tool) { return available(tool); }, allows);
}

void AiHubPage::open(const QString &route)
{
    if (services_.open)
        services_.open(route);
    else
        shellOpen(this, route);
}

void AiHubPage::showProblem(std::optional<AiHubProblem> problem)
{
    const auto l10n = AppLocalizations::of(this);
    if (problem == problem_ && (banner_ != nullptr) == problem.has_value() && !l10n)
        return;
    problem_ = problem;
    delete banner_;
    banner_ = nullptr;
    if (!problem || !l10n)
        return;
    const bool offline = *problem == AiHubProblem::offline;
    auto *holder = new QWidget(content_);
    auto *holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, T::aiBannerGap);
    auto *box = new BannerBox(holder);
    box->setObjectName(QStringLiteral("aiHubBanner"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(T::aiBannerPad, T::aiBannerPad, T::aiBannerPad, T::aiBannerPad);
    row->setSpacing(tokens::space::md);
    row->addWidget(new IconView(MaterialIcon{offline ? QStringLiteral("cloud_off") : QStringLiteral("info")},
                                tokens::size::iconMd, &RudodazaColors::attentionInk, box),
                   0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(tokens::space::micro);
    auto *title = styledLabel(box, offline ? l10n->aiHubOfflineTitle() : l10n->aiHubUnavailableTitle(),
                              &RudodazaText::bodyStrong, &RudodazaColors::attentionInk, true);
    title->setObjectName(QStringLiteral("aiHubBannerTitle"));
    auto *body = styledLabel(box, offline ? l10n->aiHubOfflineBody() : l10n->aiHubUnavailableBody(), &RudodazaText::body,
                             &RudodazaColors::attentionInk, true);
    body->setObjectName(QStringLiteral("aiHubBannerBody"));
    texts->addWidget(title);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    holderColumn->addWidget(box);
    banner_ = holder;
    bannerSlot_->addWidget(banner_);
    banner_->show();
}

void AiHubPage::rebuildTools()
{
    const auto l10n = AppLocalizations::of(this);
    delete tools_;
    tools_ = nullptr;
    cards_.clear();
    patientSection_ = nullptr;
    clinicSection_ = nullptr;
    if (!l10n)
        return;
    intro_->setText(l10n->aiHubIntro());
    const QStringList visible = visibleToolRoutes();
    tools_ = new QWidget(content_);
    auto *column = new QVBoxLayout(tools_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto section = [&](const QString &heading, bool patientTools) -> QWidget * {
        QList<int> shown;
        for (int i = 0; i < aiHubToolSpecs().size(); ++i)
            if (aiHubToolSpecs().at(i).needsPatient == patientTools && visible.contains(aiHubToolSpecs().at(i).route))
                shown << i;
        if (shown.isEmpty())
            return nullptr;
        auto *block = new QWidget(tools_);
        block->setObjectName(patientTools ? QStringLiteral("aiPatientTools") : QStringLiteral("aiClinicTools"));
        auto *blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(0);
        SectionHeader::Args header;
        header.title = heading;
        blockColumn->addWidget(new SectionHeader(header, block));
        blockColumn->addSpacing(T::aiHeaderGap);
        auto *grid = new ResponsiveGrid(nullptr, ResponsiveGrid::Options{T::aiColumnMin, 2, T::aiColumnGap, 0});
        for (int i : shown) {
            const AiToolSpec &spec = aiHubToolSpecs().at(i);
            const ToolCopy &copy = toolCopies().at(i);
            auto *card = new AiToolCard(copy.glyph, ((*l10n).*copy.title)(), ((*l10n).*copy.about)(), spec.needsPatient,
                                        spec.needsPatient ? l10n->aiToolChoosePatient() : l10n->aiToolOpen(),
                                        [this, route = spec.route] { open(route); }, block);
            cards_ << card;
            grid->addWidget(card);
        }
        blockColumn->addLayout(grid);
        column->addWidget(block);
        return block;
    };
    patientSection_ = section(l10n->aiHubPatientTools(), true);
    if (patientSection_ && visible.contains(QStringLiteral("/reactivation")))
        column->addSpacing(T::aiSectionGap);
    clinicSection_ = section(l10n->aiHubClinicTools(), false);
    toolsSlot_->addWidget(tools_);
    tools_->show();
}

void AiHubPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuildTools();
        problem_.reset();
        showProblem(aiHubProblem(anyAvailable(), phase_ == SyncPhase::offline));
    }
}

} // namespace orvik
