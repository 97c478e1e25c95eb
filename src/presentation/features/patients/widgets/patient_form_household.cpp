#include "presentation/features/patients/widgets/patient_form_household.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/rules/patient_form_rules.h"
#include "presentation/features/patients/widgets/patient_controls.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/chrome/brand_mark.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kFormTag = QStringLiteral("PatientForm");

MaterialIcon icon(const char *name, bool mirrored = false)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, mirrored};
}

QString fullName(const Patient &p)
{
    return p.firstName + QLatin1Char(' ') + p.lastName;
}

bool activates(QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
}

void paintHover(QWidget *row, bool hovered)
{
    if (!hovered && !row->hasFocus())
        return;
    QPainter p(row);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::mc(row).hover);
    p.drawRoundedRect(QRectF(row->rect()), tokens::radius::sm, tokens::radius::sm);
}

// The round camera button in the brand colour, ringed in the surface colour.
class CameraBadge : public QAbstractButton {
public:
    explicit CameraBadge(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(tokens::size::control - tokens::space::xs, tokens::size::control - tokens::space::xs);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto &colors = Theme::mc(this);
        const double ring = tokens::stroke::ring;
        p.setPen(QPen(hasFocus() ? colors.ink : colors.surface, ring));
        p.setBrush(colors.brand);
        p.drawEllipse(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
        const int glyph = tokens::size::iconSm;
        const QRect box((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph);
        MaterialIcon{QStringLiteral("photo_camera")}.icon(colors.onBrand, glyph).paint(&p, box);
    }
};

} // namespace

// --- the initial badge ---

InitialBadge::InitialBadge(int diameter, QWidget *parent) : QWidget(parent), diameter_(diameter)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void InitialBadge::setText(const QString &text)
{
    text_ = text;
    update();
}

void InitialBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &colors = Theme::mc(this);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.brandTint);
    p.drawEllipse(QRectF(rect()));
    QFont font = Theme::font(this, Theme::mt(this).labelStrong, text_);
    font.setPixelSize(std::max(1, diameter_ * 2 / 5));
    p.setFont(font);
    p.setPen(colors.brandOnTint);
    p.drawText(rect(), Qt::AlignCenter, text_);
}

// --- the photo area ---

PatientPhotoArea::PatientPhotoArea(std::optional<Patient> editing, QWidget *parent)
    : QWidget(parent), editing_(std::move(editing))
{
    setObjectName(QStringLiteral("patientPhotoArea"));
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("photo"));
    if (editing_) {
        PatientAvatar::Args args;
        args.patientId = editing_->id;
        args.initials = patientFormInitial(editing_->firstName);
        args.photoKey = editing_->photoKey;
        args.photoUrl = editing_->photoUrl;
        args.radius = tokens::size::formPhoto / 2;
        avatar_ = new PatientAvatar(args, this);
        avatar_->setGeometry(0, 0, tokens::size::formPhoto, tokens::size::formPhoto);
    }
    camera_ = new CameraBadge(this);
    camera_->setObjectName(QStringLiteral("patientPhotoCamera"));
    Theme::follow(camera_, [this] {
        if (const auto texts = PatientsTexts::of(this)) {
            camera_->setAccessibleName(texts->patientFormPhotoAdd());
            camera_->setToolTip(texts->patientFormPhotoAdd());
            setAccessibleName(texts->patientFormPhotoAdd());
        }
    });
    connect(camera_, &QAbstractButton::clicked, this, &PatientPhotoArea::choose);
    place();
}

QSize PatientPhotoArea::sizeHint() const
{
    return QSize(tokens::size::formPhoto, tokens::size::formPhoto);
}

bool PatientPhotoArea::showsStored() const
{
    return avatar_ && !avatar_->isHidden();
}

void PatientPhotoArea::setInitial(const QString &initial)
{
    initial_ = initial;
    if (avatar_) {
        PatientAvatar::Args args = avatar_->args();
        args.initials = initial;
        avatar_->setArgs(args);
    }
    update();
}

void PatientPhotoArea::setPicked(std::optional<QByteArray> bytes)
{
    picked_ = QPixmap();
    if (bytes)
        picked_.loadFromData(*bytes);
    if (avatar_)
        avatar_->setVisible(picked_.isNull());
    update();
}

void PatientPhotoArea::place()
{
    // the lower end corner: mirrored by hand, absolute geometry is not mirrored by Qt
    const int size = camera_->width();
    const int x = layoutDirection() == Qt::RightToLeft ? 0 : width() - size;
    camera_->move(x, height() - size);
    camera_->raise();
}

void PatientPhotoArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void PatientPhotoArea::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        place();
}

void PatientPhotoArea::paintEvent(QPaintEvent *)
{
    if (avatar_ && picked_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle(0, 0, tokens::size::formPhoto, tokens::size::formPhoto);
    const auto &colors = Theme::mc(this);
    if (!picked_.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        p.setClipPath(clip);
        const QPixmap scaled = picked_.scaled(circle.size().toSize(), Qt::KeepAspectRatioByExpanding,
                                              Qt::SmoothTransformation);
        p.drawPixmap(QPointF((circle.width() - scaled.width()) / 2, (circle.height() - scaled.height()) / 2), scaled);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colors.brandTint);
    p.drawEllipse(circle);
    QFont font = Theme::font(this, Theme::mt(this).display, initial_);
    font.setPixelSize(tokens::size::formPhoto * 2 / 5);
    p.setFont(font);
    p.setPen(colors.brandOnTint);
    p.drawText(circle, Qt::AlignCenter, initial_);
}

QCoro::Task<std::optional<PatientPhotoArea::Choice>> PatientPhotoArea::askChoice(QWidget *context, bool canRemove)
{
    const auto texts = PatientsTexts::of(context);
    auto *content = new QWidget(context);
    content->setObjectName(QStringLiteral("patientPhotoSheet"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(tokens::space::xs, tokens::space::xs, tokens::space::xs, tokens::space::lg);
    column->setSpacing(tokens::space::xxs);
    const auto add = [&](const char *name, const char *glyph, const QString &label, Choice choice) {
        auto *button = new TextButton(label, content, icon(glyph), tokens::size::iconMd);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumHeight(tokens::size::rowHeight);
        QObject::connect(button, &QPushButton::clicked, content, [content, choice] {
            // the sheet body around the content is the panel the layer opened
            ModalLayer::of(content).close(content->parentWidget(), QVariant(static_cast<int>(choice)));
        });
        column->addWidget(button);
    };
    add("photoCamera", "photo_camera", texts->patientFormPhotoCamera(), Choice::camera);
    add("photoGallery", "photo_library", texts->patientFormPhotoGallery(), Choice::gallery);
    if (canRemove)
        add("photoRemove", "delete", texts->patientFormPhotoRemove(), Choice::remove);
    auto showing = showGlassModalSheet(context, content);
    const std::optional<QVariant> answer = co_await std::move(showing);
    if (!answer || !answer->isValid())
        co_return std::nullopt;
    co_return static_cast<Choice>(answer->toInt());
}

// --- the household link ---

HouseholdLinkRow::HouseholdLinkRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("householdLink"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tokens::space::xs, tokens::space::xs, tokens::space::xs, tokens::space::xs);
    row->setSpacing(tokens::space::md);
    row->addWidget(new IconView(icon("family_restroom"), tokens::size::iconLg, &RudodazaColors::inkMuted, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(tokens::space::micro);
    title_ = styledLabel(this, QString(), &RudodazaText::bodyStrong, &RudodazaColors::ink, false);
    subtitle_ = new DirectedText(QString(), this, &RudodazaText::meta, &RudodazaColors::inkMuted);
    subtitle_->setObjectName(QStringLiteral("householdSubtitle"));
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    change_ = new TextButton(QString(), this);
    change_->setObjectName(QStringLiteral("householdChange"));
    connect(change_, &QPushButton::clicked, this, &HouseholdLinkRow::pickRequested);
    row->addWidget(change_);
    clear_ = new QToolButton(this);
    clear_->setObjectName(QStringLiteral("householdClear"));
    clear_->setAutoRaise(true);
    Theme::follow(clear_, [this] {
        clear_->setIcon(icon("close").icon(Theme::mc(clear_).inkMuted, tokens::size::iconSm));
    });
    connect(clear_, &QToolButton::clicked, this, &HouseholdLinkRow::cleared);
    row->addWidget(clear_);
    chevron_ = new IconView(icon("chevron_right", true), tokens::size::iconMd, &RudodazaColors::inkMuted, this);
    row->addWidget(chevron_);
    retranslate();
    setMember(std::nullopt);
}

void HouseholdLinkRow::setMember(const std::optional<Patient> &member)
{
    member_ = member;
    change_->setVisible(member.has_value());
    clear_->setVisible(member.has_value());
    chevron_->setVisible(!member);
    retranslate();
}

QString HouseholdLinkRow::subtitle() const
{
    return subtitle_->text();
}

QAbstractButton *HouseholdLinkRow::changeButton() const
{
    return change_;
}

void HouseholdLinkRow::retranslate()
{
    const auto texts = PatientsTexts::of(this);
    if (!texts)
        return;
    title_->setText(texts->patientFormHouseholdLink());
    subtitle_->setText(member_ ? fullName(*member_) : texts->patientFormHouseholdShare());
    change_->setText(texts->patientFormHouseholdChange());
    clear_->setAccessibleName(texts->patientFormHouseholdClear());
    clear_->setToolTip(texts->patientFormHouseholdClear());
    setAccessibleName(texts->patientFormHouseholdLink());
}

void HouseholdLinkRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void HouseholdLinkRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit pickRequested();
}

void HouseholdLinkRow::keyPressEvent(QKeyEvent *event)
{
    if (activates(event))
        emit pickRequested();
    else
        QWidget::keyPressEvent(event);
}

void HouseholdLinkRow::paintEvent(QPaintEvent *)
{
    paintHover(this, underMouse());
}

// --- a patient row of the pick dialogs ---

PatientPickRow::PatientPickRow(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tokens::space::xs, tokens::space::xs, tokens::space::xs, tokens::space::xs);
    row->setSpacing(tokens::space::md);
    badge_ = new InitialBadge(tokens::size::badge + tokens::space::xs, this);
    row->addWidget(badge_);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(tokens::space::micro);
    name_ = new DirectedText(QString(), this, &RudodazaText::bodyStrong, &RudodazaColors::ink);
    name_->setMaxLines(1);
    phone_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted, false);
    texts->addWidget(name_);
    texts->addWidget(phone_);
    row->addLayout(texts, 1);
    // the whole row is the target: a press on its name or badge picks it too
    for (QWidget *child : {static_cast<QWidget *>(badge_), static_cast<QWidget *>(name_), static_cast<QWidget *>(phone_)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PatientPickRow::show(const Patient &patient, const QString &badge, const QString &phone)
{
    patient_ = patient;
    badge_->setText(badge);
    name_->setText(fullName(patient));
    phone_->setText(phone);
    phone_->setVisible(!phone.isEmpty());
    setAccessibleName(fullName(patient));
    QWidget::show();
}

QString PatientPickRow::name() const
{
    return name_->text();
}

void PatientPickRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (patient_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit picked(*patient_);
}

void PatientPickRow::keyPressEvent(QKeyEvent *event)
{
    if (patient_ && activates(event))
        emit picked(*patient_);
    else
        QWidget::keyPressEvent(event);
}

void PatientPickRow::paintEvent(QPaintEvent *)
{
    paintHover(this, underMouse());
}

// --- the search dialog ---

PatientSearchDialog::PatientSearchDialog(PatientPickActions actions, std::optional<QString> leaveOut, QWidget *parent)
    : ModalPanel(parent), actions_(std::move(actions)), leaveOut_(std::move(leaveOut))
{
    setObjectName(QStringLiteral("patientSearchDialog"));
    const auto texts = PatientsTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::cardColumn + 2 * tokens::space::xxl);
    column->addWidget(styledLabel(this, texts->patientFormPickTitle(), &RudodazaText::heading, &RudodazaColors::ink));
    AppTextField::Args args;
    args.name = QStringLiteral("patientSearch");
    args.hintText = texts->patientSearchHint();
    args.prefixIcon = icon("search");
    search_ = new AppTextField(args, this);
    connect(search_, &AppTextField::changed, this, [this](const QString &text) {
        const QString query = text.trimmed();
        ++generation_;
        if (query.isEmpty()) {
            searching_ = false;
            results_.clear();
            render();
            return;
        }
        fireAndForget(runSearch(QPointer<PatientSearchDialog>(this), query, generation_), kFormTag,
                      QStringLiteral("search"));
    });
    column->addWidget(search_);

    auto *area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFixedHeight(tokens::size::dialogTall - tokens::size::field - tokens::space::lg);
    auto *holder = new QWidget(area);
    auto *stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    spinner_ = new SpinnerView(tokens::size::spinnerPage, tokens::size::spinnerStroke, &RudodazaColors::brand, holder);
    stack->addWidget(spinner_, 0, Qt::AlignCenter);
    list_ = new QWidget(holder);
    auto *rows = new QVBoxLayout(list_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < kMaxResults; ++i) {
        auto *row = new PatientPickRow(list_);
        row->setObjectName(QStringLiteral("patientPickRow%1").arg(i));
        row->hide();
        connect(row, &PatientPickRow::picked, this, [this, i](const Patient &picked) {
            *chosen_ = picked;
            closeWith(QVariant(i));
        });
        rows->addWidget(row);
        rows_ << row;
    }
    stack->addWidget(list_);
    stack->addStretch(1);
    area->setWidget(holder);
    column->addWidget(area);

    auto *cancel = new TextButton(texts->patientFormDobCancel(), this);
    cancel->setObjectName(QStringLiteral("patientSearchCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
    auto *actionsRow = new QHBoxLayout;
    actionsRow->addStretch(1);
    actionsRow->addWidget(cancel);
    column->addLayout(actionsRow);
    render();
    search_->editor()->setFocus();
}

QCoro::Task<> PatientSearchDialog::runSearch(QPointer<PatientSearchDialog> self, QString query, int generation)
{
    self->searching_ = true;
    self->searches_ += 1;
    self->render();
    auto search = self->actions_.search;
    QList<Patient> found;
    bool failed = false;
    try {
        auto searching = search(query);
        found = co_await std::move(searching);
    } catch (...) {
        failed = true;
    }
    if (!self || generation != self->generation_)
        co_return;
    if (!failed) {
        self->results_.clear();
        for (const Patient &p : found) {
            if (self->leaveOut_ && p.id == *self->leaveOut_)
                continue;
            self->results_ << p;
            if (self->results_.size() == kMaxResults)
                break;
        }
    }
    self->searching_ = false;
    self->render();
}

void PatientSearchDialog::render()
{
    spinner_->setVisible(searching_);
    list_->setVisible(!searching_);
    for (int i = 0; i < rows_.size(); ++i) {
        if (i >= results_.size()) {
            rows_.at(i)->hide();
            continue;
        }
        const Patient &p = results_.at(i);
        QString badge = rudodazaInitials(fullName(p));
        if (badge.isEmpty())
            badge = QStringLiteral("?");
        const QString phone = p.phoneNumber && actions_.isolatedPhone ? actions_.isolatedPhone(*p.phoneNumber) : QString();
        rows_.at(i)->show(p, badge, phone);
    }
}

QStringList PatientSearchDialog::resultNames() const
{
    QStringList names;
    for (const Patient &p : results_)
        names << fullName(p);
    return names;
}

QCoro::Task<std::optional<Patient>> PatientSearchDialog::ask(QWidget *context, PatientPickActions actions,
                                                             std::optional<QString> leaveOut)
{
    auto *dialog = new PatientSearchDialog(std::move(actions), std::move(leaveOut), context);
    const std::shared_ptr<std::optional<Patient>> chosen = dialog->chosen_;
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->isValid())
        co_return std::nullopt;
    co_return std::optional<Patient>(*chosen);
}

void PatientSearchDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- the duplicate dialog ---

DuplicateDialog::DuplicateDialog(const QList<Patient> &matches, std::function<QString(const QString &)> isolatedPhone,
                                 QWidget *parent)
    : ModalPanel(parent), matches_(matches.mid(0, kShown))
{
    setObjectName(QStringLiteral("duplicateDialog"));
    const auto texts = PatientsTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialogWide);
    column->addWidget(styledLabel(this, texts->patientFormDuplicateTitle(), &RudodazaText::heading, &RudodazaColors::ink));
    column->addWidget(styledLabel(this, texts->patientFormDuplicateText(), &RudodazaText::body, &RudodazaColors::inkSoft));
    auto *rows = new QVBoxLayout;
    rows->setSpacing(0);
    for (int i = 0; i < matches_.size(); ++i) {
        const Patient &p = matches_.at(i);
        auto *row = new PatientPickRow(this);
        row->setObjectName(QStringLiteral("duplicateRow%1").arg(i));
        row->show(p, patientFormInitial(p.firstName).left(2),
                  p.phoneNumber && isolatedPhone ? isolatedPhone(*p.phoneNumber) : QString());
        auto *open = new IconView(icon("open_in_new", true), tokens::size::iconSm, &RudodazaColors::inkMuted, row);
        static_cast<QHBoxLayout *>(row->layout())->addWidget(open);
        connect(row, &PatientPickRow::picked, this, [this, i] { closeWith(QVariant(i)); });
        rows->addWidget(row);
        rows_ << row;
    }
    column->addLayout(rows);
    auto *back = new TextButton(texts->patientFormDuplicateBack(), this);
    back->setObjectName(QStringLiteral("duplicateBack"));
    auto *create = new PrimaryButton(texts->patientFormDuplicateCreate(), this);
    create->setObjectName(QStringLiteral("duplicateCreate"));
    connect(back, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
    connect(create, &QPushButton::clicked, this, [this] { closeWith(QVariant(-1)); });
    column->addLayout(dialogButtonRow(back, create));
}

QStringList DuplicateDialog::names() const
{
    QStringList names;
    for (const PatientPickRow *row : rows_)
        names << row->name();
    return names;
}

QCoro::Task<std::optional<DuplicateAnswer>> DuplicateDialog::ask(QWidget *context, const QList<Patient> &matches,
                                                                 std::function<QString(const QString &)> isolatedPhone)
{
    const QList<Patient> shown = matches.mid(0, kShown);
    auto *dialog = new DuplicateDialog(shown, std::move(isolatedPhone), context);
    auto showing = showModalPanel(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(showing);
    if (!answer || !answer->isValid())
        co_return std::nullopt;
    const int index = answer->toInt();
    if (index == -1)
        co_return DuplicateAnswer{.createAnyway = true};
    if (index < 0 || index >= shown.size())
        co_return std::nullopt;
    co_return DuplicateAnswer{.open = shown.at(index)};
}

void DuplicateDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

} // namespace orvik
