#include "presentation/features/patients/widgets/patient_controls.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/rules/patient_list_rules.h"
#include "presentation/features/patients/rules/patient_tag_colors.h"
#include "presentation/features/patients/widgets/patient_tag_editor.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace orvik {

namespace {

const QString kTagsLog = QStringLiteral("PatientTags");

std::function<PatientControlServices()> &provider()
{
    static std::function<PatientControlServices()> p;
    return p;
}

MaterialIcon glyph(const char *name)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, false};
}

} // namespace

void providePatientControlServices(std::function<PatientControlServices()> p)
{
    provider() = std::move(p);
}

PatientControlServices patientControlServices()
{
    return provider() ? provider()() : PatientControlServices{};
}

// ---- avatar ----

PatientAvatar::PatientAvatar(Args args, QWidget *parent, PatientControlServices services)
    : QWidget(parent), args_(std::move(args)), services_(std::move(services))
{
    setAccessibleName(QString());
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    const int side = static_cast<int>(std::ceil(args_.radius * 2));
    setFixedSize(side, side);
    lookUp();
}

QSize PatientAvatar::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(args_.radius * 2));
    return QSize(side, side);
}

void PatientAvatar::setArgs(Args args)
{
    const bool again =
        args.patientId != args_.patientId || args.photoKey != args_.photoKey || args.photoUrl != args_.photoUrl;
    args_ = std::move(args);
    const int side = static_cast<int>(std::ceil(args_.radius * 2));
    setFixedSize(side, side);
    if (again)
        lookUp();
    else
        placeImage();
    update();
}

void PatientAvatar::lookUp()
{
    photo_.reset();
    if (image_)
        image_->hide();
    ++lookups_;
    if (!services_.resolvePhoto)
        return;
    fireAndForget(resolve(this, lookups_), QStringLiteral("PatientAvatar"), QStringLiteral("photo lookup"));
}

QCoro::Task<> PatientAvatar::resolve(QPointer<PatientAvatar> self, int lookup)
{
    std::optional<QString> found;
    try {
        auto resolving = self->services_.resolvePhoto(self->args_.patientId, self->args_.photoKey, self->args_.photoUrl);
        found = co_await std::move(resolving);
    } catch (...) {
        found.reset();
    }
    if (!self || self->lookups_ != lookup)
        co_return;
    self->photo_ = found && !found->isEmpty() ? found : std::nullopt;
    self->placeImage();
    self->update();
}

void PatientAvatar::placeImage()
{
    if (!photo_) {
        if (image_)
            image_->hide();
        return;
    }
    if (!image_) {
        image_ = new R2Image(photo_, size(), ImageFit::cover, this,
                             services_.imageServices ? services_.imageServices() : R2Image::registryServices());
        image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        image_->setStoredUrl(photo_);
    }
    image_->setGeometry(rect());
    image_->setMask(QRegion(rect(), QRegion::Ellipse));
    image_->show();
}

void PatientAvatar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (image_ && photo_) {
        image_->setGeometry(rect());
        image_->setMask(QRegion(rect(), QRegion::Ellipse));
    }
}

void PatientAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RudodazaColors &colours = Theme::mc(this);
    // the palette's brand tint stands for the primary container, its ink on the tint for the container's ink
    p.setPen(Qt::NoPen);
    p.setBrush(args_.background.value_or(colours.brandTint));
    p.drawEllipse(QRectF(rect()));
    if (photo_ && image_ && image_->look() == R2Image::Look::shown)
        return;
    QFont font = Theme::font(this, Theme::mt(this).bodyStrong, args_.initials);
    font.setWeight(QFont::Bold);
    font.setPointSizeF(initialsPixelSize() * 0.75); // px × 0.75 at 96 logical dpi
    p.setFont(font);
    p.setPen(args_.foreground.value_or(colours.brandOnTint));
    p.drawText(QRectF(rect()), Qt::AlignCenter, args_.initials);
}

// ---- status chip ----

PatientStatusChip::PatientStatusChip(PatientDisplayStatus status, QWidget *parent)
    : StatusChip(QString(), std::nullopt,
                 MaterialIcon{QString::fromLatin1(patientStatusLook(status).glyph), AppFonts::IconStyle::regular, false},
                 parent),
      status_(status)
{
    restyle();
}

void PatientStatusChip::restyle()
{
    const PatientStatusLook look = patientStatusLook(status_);
    if (const auto texts = PatientsTexts::of(this)) {
        const QString label = (texts.get()->*look.label)();
        setLabel(label);
        setAccessibleName(label);
    }
    setColour(Theme::mc(this).*look.ink);
}

void PatientStatusChip::changeEvent(QEvent *event)
{
    StatusChip::changeEvent(event);
    if (Theme::restyles(event->type()))
        restyle();
}

// ---- tag chip ----

PatientTagChip::PatientTagChip(PatientTag tag, QWidget *parent) : QWidget(parent), tag_(std::move(tag))
{
    setAccessibleName(tag_.label);
}

QColor PatientTagChip::colour() const
{
    return patientTagColor(tag_);
}

QSize PatientTagChip::pillSize(const QWidget *context, const PatientTag &tag)
{
    TextStyle style = Theme::mt(context).label;
    style.weight = 600;
    const QFontMetricsF metrics(Theme::font(context, style, tag.label));
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(tag.label))) + 2 * tokens::space::xs,
                 static_cast<int>(std::ceil(metrics.height())) + tokens::space::xxs * 2);
}

int PatientTagChip::paintPill(QPainter &painter, const QWidget *context, const QRect &box, const PatientTag &tag)
{
    const QColor colour = patientTagColor(tag);
    const QSize size = pillSize(context, tag);
    const bool rtl = context->layoutDirection() == Qt::RightToLeft;
    const int width = std::min(size.width(), box.width());
    const QRectF pill(rtl ? box.right() + 1 - width : box.left(), box.top(), width, size.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = colour;
    fill.setAlphaF(0.14f);
    QColor border = colour;
    border.setAlphaF(0.5f);
    painter.setBrush(fill);
    painter.setPen(QPen(border, tokens::size::hairline));
    const double half = tokens::size::hairline / 2.0; // the border's stroke inside the pill
    const QRectF inside = pill.adjusted(half, half, -half, -half);
    painter.drawRoundedRect(inside, tokens::radius::pill(pill.height()), tokens::radius::pill(pill.height()));
    TextStyle style = Theme::mt(context).label;
    style.weight = 600;
    painter.setFont(Theme::font(context, style, tag.label));
    painter.setPen(colour);
    const QString shown = painter.fontMetrics().elidedText(tag.label, Qt::ElideRight,
                                                           std::max(0, width - 2 * tokens::space::xs));
    painter.drawText(pill, Qt::AlignCenter, shown);
    painter.restore();
    return width;
}

QSize PatientTagChip::sizeHint() const
{
    return pillSize(this, tag_);
}

void PatientTagChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintPill(p, this, rect(), tag_);
}

// ---- inline tags ----

PatientTagsInline::PatientTagsInline(QString patientId, QWidget *parent, PatientControlServices services)
    : QWidget(parent), services_(std::move(services))
{
    wrap_ = new QWidget(this);
    new WrapLayout(wrap_, tokens::space::xs, tokens::space::tight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(wrap_);
    setPatientId(patientId);
}

void PatientTagsInline::setPatientId(const QString &patientId)
{
    patientId_ = patientId;
    tags_.clear();
    render();
    if (services_.tagsOf)
        fireAndForget(read(this, patientId), kTagsLog, QStringLiteral("inline tags read"));
}

QCoro::Task<> PatientTagsInline::read(QPointer<PatientTagsInline> self, QString patientId)
{
    auto reading = self->services_.tagsOf(patientId);
    QList<PatientTag> tags = co_await std::move(reading);
    if (!self || self->patientId_ != patientId)
        co_return;
    self->tags_ = tags;
    self->render();
}

void PatientTagsInline::render()
{
    qDeleteAll(wrap_->findChildren<PatientTagChip *>(Qt::FindDirectChildrenOnly));
    for (const PatientTag &tag : std::as_const(tags_))
        wrap_->layout()->addWidget(new PatientTagChip(tag, wrap_));
    setVisible(!tags_.isEmpty());
}

// ---- tags section ----

PatientTagsSection::PatientTagsSection(QString patientId, QWidget *parent, PatientControlServices services)
    : QWidget(parent), patientId_(std::move(patientId)), services_(std::move(services))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    add_ = new TextButton(QString(), this, glyph("label"), tokens::size::iconSm);
    add_->setObjectName(QStringLiteral("patientTags:add"));
    connect(add_, &QPushButton::clicked, this,
            [this] { fireAndForget(openEditor(), kTagsLog, QStringLiteral("tag editor")); });
    column->addWidget(add_, 0, Qt::AlignLeading);
    chipsRow_ = new QWidget(this);
    auto *row = new QHBoxLayout(chipsRow_);
    row->setContentsMargins(0, 0, 0, 0);
    wrap_ = new QWidget(chipsRow_);
    new WrapLayout(wrap_, tokens::space::xs, tokens::space::tight);
    row->addWidget(wrap_, 1);
    auto *manage = new QToolButton(chipsRow_);
    manage->setObjectName(QStringLiteral("patientTags:manage"));
    manage->setAutoRaise(true);
    styleIcon(manage, glyph("edit"), &RudodazaColors::inkSoft, tokens::size::iconSm);
    connect(manage, &QToolButton::clicked, this,
            [this] { fireAndForget(openEditor(), kTagsLog, QStringLiteral("tag editor")); });
    manage_ = manage;
    row->addWidget(manage, 0, Qt::AlignTop);
    column->addWidget(chipsRow_);
    retranslate();
    render();
    if (services_.tagsOf)
        fireAndForget(read(this), kTagsLog, QStringLiteral("tags read"));
}

QCoro::Task<> PatientTagsSection::read(QPointer<PatientTagsSection> self)
{
    auto reading = self->services_.tagsOf(self->patientId_);
    QList<PatientTag> tags = co_await std::move(reading);
    if (!self)
        co_return;
    self->tags_ = tags;
    self->loaded_ = true;
    self->render();
}

QCoro::Task<> PatientTagsSection::openEditor()
{
    const QPointer<PatientTagsSection> self(this);
    auto editing = PatientTagEditor::open(this, patientId_, tags_, services_);
    co_await std::move(editing);
    if (!self)
        co_return;
    auto reading = read(self);
    co_await std::move(reading);
}

void PatientTagsSection::render()
{
    qDeleteAll(wrap_->findChildren<PatientTagChip *>(Qt::FindDirectChildrenOnly));
    for (const PatientTag &tag : std::as_const(tags_))
        wrap_->layout()->addWidget(new PatientTagChip(tag, wrap_));
    add_->setVisible(loaded_ && tags_.isEmpty());
    chipsRow_->setVisible(loaded_ && !tags_.isEmpty());
}

void PatientTagsSection::retranslate()
{
    const auto texts = PatientsTexts::of(this);
    if (!texts)
        return;
    add_->setText(texts->patientTagAdd());
    manage_->setToolTip(texts->patientTagManage().toHtmlEscaped());
    manage_->setAccessibleName(texts->patientTagManage());
}

void PatientTagsSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace orvik
