#include "presentation/features/patients/widgets/patient_profile_actions_pane.h"

#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/rules/patient_profile_rules.h"
#include "presentation/features/patients/widgets/patient_profile_layouts.h"
#include "presentation/shared/actions/profile_tile_strip.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/fade_in.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace orvik {

namespace {

QString sectionTitle(const PatientsTexts &texts, ProfileSection section)
{
    switch (section) {
    case ProfileSection::clinical:
        return texts.patientProfileClinical();
    case ProfileSection::ai:
        return texts.patientProfileAiAssistant();
    case ProfileSection::administrative:
        return texts.patientProfileAdministrative();
    case ProfileSection::primary:
        break;
    }
    return QString();
}

} // namespace

ProfilePrimaryTile::ProfilePrimaryTile(MaterialIcon icon, const QString &label, QWidget *parent)
    : QAbstractButton(parent), icon_(std::move(icon))
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ProfilePrimaryTile::sizeHint() const
{
    return QSize(tokens::size::fieldHint, heightForWidth(tokens::size::fieldHint));
}

int ProfilePrimaryTile::heightForWidth(int) const
{
    const QFont font = Theme::font(this, Theme::mt(this).labelStrong, text());
    return tokens::space::lg * 2 + tokens::size::iconLg + tokens::space::xs + QFontMetrics(font).lineSpacing() * 2;
}

void ProfilePrimaryTile::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(hasFocus() ? QPen(c.ink, tokens::stroke::ring) : Qt::NoPen);
    p.setBrush(c.brandTint);
    p.drawRoundedRect(box, tokens::radius::xl, tokens::radius::xl);
    if (underMouse() || isDown()) {
        QColor veil = c.brandOnTint;
        veil.setAlphaF(isDown() ? 0.12f : 0.06f);
        p.setPen(Qt::NoPen);
        p.setBrush(veil);
        p.drawRoundedRect(box, tokens::radius::xl, tokens::radius::xl);
    }
    const int iconSize = tokens::size::iconLg;
    const QRect iconBox((width() - iconSize) / 2, tokens::space::lg, iconSize, iconSize);
    p.setFont(icon_.font(iconSize));
    p.setPen(c.brandOnTint);
    p.drawText(iconBox, Qt::AlignCenter, icon_.glyph());
    const QFont font = Theme::font(this, Theme::mt(this).labelStrong, text());
    const QRectF textBox(tokens::space::xs, iconBox.bottom() + tokens::space::xs, width() - 2 * tokens::space::xs,
                         height() - iconBox.bottom() - tokens::space::xs - tokens::space::xs);
    const QList<QString> lines = directedLines(text(), font, layoutDirection(), textBox.width(), 2);
    p.setPen(c.brandOnTint);
    paintDirectedLines(p, textBox, lines, font, layoutDirection(), layoutDirection() == Qt::RightToLeft, true);
}

PatientProfileActionsPane::PatientProfileActionsPane(Patient patient, ProfileTileServices services,
                                                     std::function<void(const ProfileTile &)> onTile, QWidget *parent)
    : QWidget(parent), patient_(std::move(patient)), services_(std::move(services)), onTile_(std::move(onTile))
{
    setObjectName(QStringLiteral("profileActions"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    rebuild();
    if (services_.revision) {
        QPointer<PatientProfileActionsPane> self(this);
        watching_ = services_.revision().listen([self](int) {
            if (self)
                self->rebuild();
        });
    }
}

void PatientProfileActionsPane::setPatient(const Patient &patient)
{
    const bool notesChanged = patient.medicalHistoryNotes != patient_.medicalHistoryNotes;
    patient_ = patient;
    if (notesChanged)
        rebuild();
}

QList<ProfileTile> PatientProfileActionsPane::shownTiles(ProfileSection section) const
{
    return shown_.value(static_cast<int>(section));
}

QList<QAbstractButton *> PatientProfileActionsPane::tileButtons() const
{
    return buttons_;
}

int PatientProfileActionsPane::primaryColumns() const
{
    return primaryTileColumns(primary_ ? primary_->width() : width());
}

int PatientProfileActionsPane::groupColumns() const
{
    return groupTileColumns(width());
}

bool PatientProfileActionsPane::showsMedicalHistory() const
{
    return history_ != nullptr;
}

void PatientProfileActionsPane::rebuild()
{
    // the pane holds no state: the session, the catalogue and the patient give it whole
    if (content_) {
        layout()->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    shown_.clear();
    buttons_.clear();
    groups_.clear();
    history_ = nullptr;
    historyText_ = nullptr;
    const auto texts = patientsTextsOf(this);
    const auto l10n = catalogueOf(this);
    content_ = new QWidget(this);
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::lg);
    auto tilesOf = [this](ProfileSection section) {
        QList<ProfileTile> tiles = services_.tiles ? services_.tiles(section) : QList<ProfileTile>{};
        shown_.insert(static_cast<int>(section), tiles);
        return tiles;
    };
    auto labelOf = [&l10n](const ProfileTile &tile) { return l10n ? ((*l10n).*tile.label)() : QString(); };
    auto tapOf = [this](const ProfileTile &tile) {
        return [this, tile] {
            if (onTile_)
                onTile_(tile);
        };
    };

    primary_ = new QWidget(content_);
    primary_->setObjectName(QStringLiteral("profileActions:primary"));
    auto *primaryGrid = new ProfileColumnsLayout(primary_, primaryTileColumns, tokens::space::md);
    for (const ProfileTile &tile : tilesOf(ProfileSection::primary)) {
        auto *button = new ProfilePrimaryTile(catalogueGlyph(tile.icon), labelOf(tile), primary_);
        button->setObjectName(QStringLiteral("profileTile:") + QString::fromLatin1(tile.surfaceId));
        connect(button, &QAbstractButton::clicked, this, tapOf(tile));
        primaryGrid->addWidget(button);
        buttons_ << button;
    }
    column->addWidget(primary_);
    fadeInOnFirstShow(primary_, std::chrono::milliseconds(0));

    for (ProfileSection section : {ProfileSection::clinical, ProfileSection::ai, ProfileSection::administrative}) {
        const QList<ProfileTile> tiles = tilesOf(section);
        if (tiles.isEmpty())
            continue;
        auto *group = new QWidget(content_);
        group->setObjectName(QStringLiteral("profileActions:section:%1").arg(static_cast<int>(section)));
        auto *groupColumn = new QVBoxLayout(group);
        groupColumn->setContentsMargins(0, 0, 0, 0);
        groupColumn->setSpacing(tokens::space::md);
        groupColumn->addWidget(new SectionHeader({.title = texts ? sectionTitle(*texts, section) : QString()}, group));
        static const std::chrono::milliseconds groupDelays[] = {std::chrono::milliseconds(100),
                                                                std::chrono::milliseconds(120),
                                                                std::chrono::milliseconds(150)};
        fadeInOnFirstShow(group, groupDelays[std::min<qsizetype>(groups_.size(), 2)]);
        auto *grid = new QWidget(group);
        auto *gridLayout = new ProfileColumnsLayout(grid, groupTileColumns, tokens::space::lg);
        for (const ProfileTile &tile : tiles) {
            auto *button = new ActionTile(catalogueGlyph(tile.icon), labelOf(tile), tapOf(tile), grid);
            button->setObjectName(QStringLiteral("profileTile:") + QString::fromLatin1(tile.surfaceId) +
                                  (tile.aiTool ? QStringLiteral(":ai") : QString()));
            gridLayout->addWidget(button);
            buttons_ << button;
        }
        groupColumn->addWidget(grid);
        column->addWidget(group);
        groups_ << group;
    }

    const bool chartRead = services_.can && services_.can(Capability::clinicalChartRead);
    if (chartRead && patient_.medicalHistoryNotes && !patient_.medicalHistoryNotes->isEmpty()) {
        history_ = new QWidget(content_);
        history_->setObjectName(QStringLiteral("profileActions:history"));
        auto *historyColumn = new QVBoxLayout(history_);
        historyColumn->setContentsMargins(0, 0, 0, 0);
        historyColumn->setSpacing(tokens::space::md);
        auto *historyHeader =
            new SectionHeader({.title = texts ? texts->patientProfileMedicalHistory() : QString()}, history_);
        historyColumn->addWidget(historyHeader);
        historyText_ = styledLabel(nullptr, *patient_.medicalHistoryNotes, &RudodazaText::body, &RudodazaColors::ink);
        historyText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *historyCard = new AppCard(historyText_, history_);
        historyColumn->addWidget(historyCard);
        fadeInOnFirstShow(historyHeader, std::chrono::milliseconds(200));
        fadeInOnFirstShow(historyCard, std::chrono::milliseconds(250));
        column->addWidget(history_);
    }
    column->addStretch(1);
    layout()->addWidget(content_);
    content_->show(); // at once, not a turn later: a rebuilt pane never shows blank
}

void PatientProfileActionsPane::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

} // namespace orvik
