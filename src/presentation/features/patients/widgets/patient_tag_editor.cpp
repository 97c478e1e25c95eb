#include "presentation/features/patients/widgets/patient_tag_editor.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/rules/patient_tag_colors.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace {
// The catalogue above the widget, or none while it hangs in a sheet not yet on screen; it is worded again
// once it reaches the window.
std::shared_ptr<const PatientsTexts> textsAbove(const QObject *widget)
{
    try {
        return PatientsTexts::of(widget);
    } catch (const StateError &) {
        return nullptr;
    }
}


const QString kEditorLog = QStringLiteral("PatientTags");

MaterialIcon glyph(const char *name)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, false};
}

// A tag in the editor's list: its colour dot, its label and the control that removes it.
class RemovableTagChip : public QWidget {
public:
    RemovableTagChip(const PatientTag &tag, std::function<void()> onRemove, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("patientTagEditor:chip:") + tag.id);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(tokens::space::xs, tokens::space::xxs, tokens::space::xxs, tokens::space::xxs);
        row->setSpacing(tokens::space::tight);
        auto *dot = new QWidget(this);
        dot->setFixedSize(tokens::space::inset, tokens::space::inset); // a dot of radius 7
        const QColor colour = patientTagColor(tag);
        Theme::follow(dot, [dot, colour] {
            dot->setStyleSheet(QStringLiteral("background:%1;border-radius:%2px;")
                                   .arg(colour.name())
                                   .arg(tokens::space::inset / 2));
        });
        row->addWidget(dot);
        auto *label = styledLabel(this, tag.label, &RudodazaText::label, &RudodazaColors::ink, false);
        row->addWidget(label);
        auto *remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("patientTagEditor:remove:") + tag.id);
        remove->setAutoRaise(true);
        styleIcon(remove, glyph("close"), &RudodazaColors::inkSoft, tokens::size::iconXs);
        if (const auto texts = textsAbove(parent))
            remove->setAccessibleName(texts->patientTagRemove(tag.label));
        connect(remove, &QToolButton::clicked, this, [onRemove] { onRemove(); });
        row->addWidget(remove);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::mc(this).border, tokens::size::hairline));
        p.setBrush(Theme::mc(this).surface);
        const double radius = height() / 2.0;
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
};

} // namespace

PatientTagSwatchButton::PatientTagSwatchButton(QString hex, QWidget *parent) : QAbstractButton(parent), hex_(std::move(hex))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize PatientTagSwatchButton::sizeHint() const
{
    return QSize(tokens::size::swatchHeight, tokens::size::swatchHeight);
}

void PatientTagSwatchButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double ring = tokens::stroke::ring + 1; // 3 px around the chosen colour
    const QRectF box = QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
    p.setBrush(QColor(hex_));
    p.setPen(isChecked() ? QPen(Theme::mc(this).ink, ring) : QPen(Qt::transparent, ring));
    p.drawEllipse(box);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Theme::mc(this).brand, tokens::size::hairline));
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

PatientTagEditor::PatientTagEditor(QString patientId, QList<PatientTag> tags, PatientControlServices services,
                                   QWidget *parent)
    : QWidget(parent), patientId_(std::move(patientId)), tags_(std::move(tags)), services_(std::move(services)),
      selected_(QString::fromLatin1(patientTagPalette().front().hex))
{
    setObjectName(QStringLiteral("patientTagEditor"));
    title_ = styledLabel(this, QString(), &RudodazaText::title, &RudodazaColors::ink);
    chips_ = new QWidget(this);
    chips_->setObjectName(QStringLiteral("patientTagEditor:chips"));
    new WrapLayout(chips_, tokens::space::xs, tokens::space::tight);

    auto *form = new QWidget(this);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::md);
    column->addWidget(Theme::hairline(form, &RudodazaColors::divider));
    AppTextField::Args fieldArgs;
    fieldArgs.name = QStringLiteral("patientTagLabel");
    fieldArgs.prefixIcon = glyph("label");
    fieldArgs.inputHints = Qt::ImhNone;
    field_ = new AppTextField(fieldArgs, form);
    connect(field_, &AppTextField::changed, this, [this](const QString &) {
        if (duplicate_) {
            duplicate_ = false;
            field_->setError(QString());
        }
    });
    connect(field_, &AppTextField::submitted, this,
            [this](const QString &) { fireAndForget(add(), kEditorLog, QStringLiteral("tag add")); });
    column->addWidget(field_);
    colourHeading_ = styledLabel(form, QString(), &RudodazaText::labelStrong, &RudodazaColors::inkSoft);
    column->addWidget(colourHeading_);
    auto *swatches = new QWidget(form);
    new WrapLayout(swatches, tokens::space::sm, tokens::space::sm);
    for (const PatientTagSwatch &swatch : patientTagPalette()) {
        auto *button = new PatientTagSwatchButton(QString::fromLatin1(swatch.hex), swatches);
        button->setObjectName(QStringLiteral("patientTagEditor:swatch:") + QString::fromLatin1(swatch.hex));
        connect(button, &QAbstractButton::clicked, this, [this, button] { select(button->hex()); });
        swatches->layout()->addWidget(button);
        swatches_ << button;
    }
    column->addWidget(swatches);
    add_ = new PrimaryButton(QString(), form, glyph("add"));
    add_->setObjectName(QStringLiteral("patientTagEditor:add"));
    connect(add_, &QPushButton::clicked, this, [this] { fireAndForget(add(), kEditorLog, QStringLiteral("tag add")); });
    column->addWidget(add_);
    column->addStretch(1);

    // one column that scrolls as a whole: a wrapping row of chips keeps its height in a box layout
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *content = new QWidget(scroll);
    auto *sections = new QVBoxLayout(content);
    sections->setContentsMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::lg);
    sections->setSpacing(tokens::space::md);
    sections->addWidget(title_);
    sections->addWidget(chips_);
    sections->addWidget(form);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(tokens::space::xxl, tokens::space::lg, tokens::space::xxl, tokens::space::xxl);
    layout->addWidget(scroll);
    select(selected_);
    retranslate();
    renderChips();
}

QCoro::Task<> PatientTagEditor::open(QWidget *context, QString patientId, QList<PatientTag> tags,
                                     PatientControlServices services)
{
    // made under the context, which holds the catalogue its texts come from, until the sheet takes it
    auto *editor = new PatientTagEditor(std::move(patientId), std::move(tags), std::move(services), context);
    auto showing = showGlassModalSheet(context, editor);
    co_await std::move(showing);
}

void PatientTagEditor::select(const QString &hex)
{
    selected_ = hex;
    for (PatientTagSwatchButton *button : std::as_const(swatches_)) {
        button->setChecked(button->hex() == hex);
        if (const auto texts = textsAbove(this))
            button->setAccessibleName(patientTagColorName(*texts, button->hex()));
    }
}

QCoro::Task<> PatientTagEditor::add()
{
    const QString label = field_->text().trimmed();
    if (label.isEmpty() || running_)
        co_return;
    const QString key = PatientTags::labelKey(label);
    for (const PatientTag &tag : std::as_const(tags_))
        if (PatientTags::labelKey(tag.label) == key) {
            duplicate_ = true;
            if (const auto texts = textsAbove(this))
                field_->setError(texts->patientTagDuplicate());
            co_return;
        }
    if (duplicate_) {
        duplicate_ = false;
        field_->setError(QString());
    }
    PatientTag tag;
    tag.id = services_.newId ? services_.newId() : QString();
    tag.patientId = patientId_;
    tag.label = label;
    tag.color = selected_;
    tag.createdAt = services_.now ? services_.now() : QDateTime::currentDateTime();
    const QPointer<PatientTagEditor> self(this);
    running_ = true;
    add_->setEnabled(false);
    try {
        auto saving = services_.saveTag(tag);
        co_await std::move(saving);
        if (self) {
            self->field_->setText(QString());
            self->tags_.prepend(tag);
            self->renderChips();
        }
    } catch (...) {
        if (self)
            showAppError(self, std::current_exception());
    }
    if (self) {
        self->running_ = false;
        self->add_->setEnabled(true);
    }
}

QCoro::Task<> PatientTagEditor::remove(QString id)
{
    const QPointer<PatientTagEditor> self(this);
    try {
        auto deleting = services_.deleteTag(id);
        co_await std::move(deleting);
        if (self) {
            self->tags_.removeIf([&id](const PatientTag &tag) { return tag.id == id; });
            self->renderChips();
        }
    } catch (...) {
        if (self)
            showAppError(self, std::current_exception());
    }
}

void PatientTagEditor::renderChips()
{
    for (QWidget *chip : chips_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        chips_->layout()->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    for (const PatientTag &tag : std::as_const(tags_)) {
        const QString id = tag.id;
        chips_->layout()->addWidget(new RemovableTagChip(
            tag, [this, id] { fireAndForget(remove(id), kEditorLog, QStringLiteral("tag remove")); }, chips_));
    }
    chips_->setVisible(!tags_.isEmpty());
}

void PatientTagEditor::retranslate()
{
    const auto texts = textsAbove(this);
    if (!texts)
        return;
    title_->setText(texts->patientTagManage());
    field_->setLabel(texts->patientTagLabel());
    colourHeading_->setText(texts->patientTagChooseColor());
    add_->setText(texts->patientTagAdd());
    select(selected_);
}

void PatientTagEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        retranslate();
}

} // namespace orvik
