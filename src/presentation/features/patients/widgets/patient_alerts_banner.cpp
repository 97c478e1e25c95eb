#include "presentation/features/patients/widgets/patient_alerts_banner.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/features/patients/widgets/patient_profile_layouts.h"
#include "presentation/features/patients/rules/patient_profile_rules.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kAlertsLog = QStringLiteral("PatientAlerts");
constexpr double kBoxAlpha = 0.40;
constexpr double kLineBorderAlpha = 0.45;

std::function<PatientAlertServices()> &alertServicesProvider()
{
    static std::function<PatientAlertServices()> provider;
    return provider;
}

MaterialIcon glyph(const char *name)
{
    return MaterialIcon{QString::fromLatin1(name), AppFonts::IconStyle::regular, false};
}

// The colour of a severity in the palette: critical danger, warning the amber accent (the palette's alert ink is
// too close to danger to tell apart), anything else brand.
QColor severityColour(const QWidget *widget, const QString &severity)
{
    const RudodazaColors &colours = Theme::mc(widget);
    switch (alertSeverityLook(severity)) {
    case AlertSeverityLook::critical:
        return colours.danger;
    case AlertSeverityLook::warning:
        return colours.accent;
    case AlertSeverityLook::info:
        break;
    }
    return colours.brand;
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// A filled dot of a severity's colour.
class SeverityDot : public QWidget {
public:
    SeverityDot(QString severity, int size, QWidget *parent) : QWidget(parent), severity_(std::move(severity))
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(severityColour(this, severity_));
        p.drawEllipse(QRectF(rect()));
    }

private:
    QString severity_;
};

// One line of the banner: a rounded box in its colour at 10 % with a border at 45 %, the mark and the text.
class AlertLine : public QWidget {
public:
    AlertLine(QWidget *mark, int markSize, const QString &text, std::function<QColor(const QWidget *)> colour,
              QWidget *parent, bool directed = true)
        : QWidget(parent), colour_(std::move(colour))
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(tokens::space::sm, tokens::space::xs, tokens::space::sm, tokens::space::xs);
        row->setSpacing(tokens::space::xs);
        auto *markColumn = new QVBoxLayout;
        // a large mark sits a pixel below the text's top, a small dot level with the first line's middle
        const int markTop = markSize >= tokens::size::iconXxs ? tokens::size::hairline : tokens::space::xxs + tokens::size::hairline;
        markColumn->setContentsMargins(0, markTop, 0, 0);
        markColumn->addWidget(mark);
        markColumn->addStretch(1);
        row->addLayout(markColumn);
        text_ = new DirectedText(text, this, &RudodazaText::body, &RudodazaColors::ink);
        text_->setDirected(directed);
        row->addWidget(text_, 1);
    }
    QString text() const { return text_->text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = colour_(this);
        p.setBrush(withAlpha(colour, 0.10));
        const QColor border = withAlpha(colour, kLineBorderAlpha);
        p.setPen(QPen(border, tokens::size::hairline));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tokens::radius::md, tokens::radius::md);
    }

private:
    std::function<QColor(const QWidget *)> colour_;
    DirectedText *text_ = nullptr;
};

// The box around the header and the lines: the danger colour at 40 % with a border of it at 40 %.
class AlertsBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor danger = Theme::mc(this).danger;
        p.setBrush(withAlpha(danger, kBoxAlpha));
        const QColor border = withAlpha(danger, kBoxAlpha);
        p.setPen(QPen(border, tokens::size::hairline));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tokens::radius::xl, tokens::radius::xl);
    }
};

void clearChildren(QWidget *holder)
{
    for (QWidget *child : holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        holder->layout()->removeWidget(child);
        child->hide();
        child->deleteLater();
    }
}

} // namespace

void providePatientAlertServices(std::function<PatientAlertServices()> provider)
{
    alertServicesProvider() = std::move(provider);
}

PatientAlertServices patientAlertServices()
{
    return alertServicesProvider() ? alertServicesProvider()() : PatientAlertServices{};
}

// ---- banner ----

PatientAlertsBanner::PatientAlertsBanner(QString patientId, bool showAddWhenEmpty, QWidget *parent,
                                         PatientAlertServices services)
    : QWidget(parent), patientId_(std::move(patientId)), showAddWhenEmpty_(showAddWhenEmpty),
      services_(std::move(services))
{
    setObjectName(QStringLiteral("patientAlerts"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, tokens::space::xs);
    column->setSpacing(0);
    add_ = new TextButton(QString(), this, glyph("add_alert"), tokens::size::iconSm);
    add_->setObjectName(QStringLiteral("patientAlerts:add"));
    connect(add_, &QPushButton::clicked, this,
            [this] { fireAndForget(openEditor(), kAlertsLog, QStringLiteral("alert editor")); });
    column->addWidget(add_, 0, Qt::AlignLeading);

    box_ = new AlertsBox(this);
    box_->setObjectName(QStringLiteral("patientAlerts:box"));
    auto *inside = new QVBoxLayout(box_);
    inside->setContentsMargins(tokens::space::md, tokens::space::md, tokens::space::md, tokens::space::md);
    inside->setSpacing(tokens::space::tight);
    auto *header = new QHBoxLayout;
    header->setSpacing(tokens::space::xs);
    auto *warning = new IconView(glyph("warning"), tokens::size::mark, &RudodazaColors::danger, box_);
    header->addWidget(warning);
    title_ = styledLabel(box_, QString(), &RudodazaText::bodyStrong, &RudodazaColors::ink, false);
    QFont bold = title_->font();
    bold.setWeight(QFont::Bold);
    title_->setFont(bold);
    header->addWidget(title_, 1);
    auto *manage = new QToolButton(box_);
    manage->setObjectName(QStringLiteral("patientAlerts:manage"));
    manage->setAutoRaise(true);
    styleIcon(manage, glyph("edit"), &RudodazaColors::inkSoft, tokens::size::iconSm);
    connect(manage, &QToolButton::clicked, this,
            [this] { fireAndForget(openEditor(), kAlertsLog, QStringLiteral("alert editor")); });
    manage_ = manage;
    header->addWidget(manage);
    inside->addLayout(header);
    rows_ = new QWidget(box_);
    auto *rows = new QVBoxLayout(rows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(tokens::space::tight);
    inside->addWidget(rows_);
    column->addWidget(box_);
    retranslate();
    render();
    if (services_.alertsOf)
        fireAndForget(read(this), kAlertsLog, QStringLiteral("alerts read"));
}

QCoro::Task<> PatientAlertsBanner::read(QPointer<PatientAlertsBanner> self)
{
    const QString patientId = self->patientId_;
    const PatientAlertServices services = self->services_;
    QList<PatientAlert> alerts;
    try {
        auto reading = services.alertsOf(patientId);
        alerts = co_await std::move(reading);
    } catch (...) {
        co_return; // a failed alert read hides the banner (or keeps what it showed)
    }
    std::optional<IntakeForm> intake;
    if (services.intakeOf) {
        try {
            auto readingIntake = services.intakeOf(patientId);
            intake = co_await std::move(readingIntake);
        } catch (...) {
            intake.reset(); // only the allergy line goes
        }
    }
    if (!self)
        co_return;
    self->alerts_ = alerts;
    self->allergies_ = allergyLine(intake);
    self->loaded_ = true;
    self->render();
}

QCoro::Task<> PatientAlertsBanner::reload()
{
    auto reading = read(this);
    co_await std::move(reading);
}

QCoro::Task<> PatientAlertsBanner::openEditor()
{
    const QPointer<PatientAlertsBanner> self(this);
    auto editing = PatientAlertEditor::open(this, patientId_, alerts_, services_);
    co_await std::move(editing);
    if (!self)
        co_return;
    auto reading = read(self);
    co_await std::move(reading);
}

void PatientAlertsBanner::render()
{
    clearChildren(rows_);
    const auto texts = patientsTextsOf(this);
    if (allergies_ && texts) {
        auto *virus = new IconView(glyph("coronavirus"), tokens::size::iconSm, &RudodazaColors::danger);
        // the line reads in the page's direction; the allergies keep their own inside it
        auto *line = new AlertLine(virus, tokens::size::iconSm,
                                   texts->patientAlertAllergies() + QStringLiteral(": ") + QChar(0x2068) + *allergies_ +
                                       QChar(0x2069),
                                   [](const QWidget *w) { return Theme::mc(w).danger; }, rows_, false);
        line->setObjectName(QStringLiteral("patientAlerts:allergies"));
        rows_->layout()->addWidget(line);
    }
    for (const PatientAlert &alert : std::as_const(alerts_)) {
        const QString severity = alert.severity;
        auto *line = new AlertLine(new SeverityDot(severity, tokens::space::sm, nullptr), tokens::space::sm, alert.label,
                                   [severity](const QWidget *w) { return severityColour(w, severity); }, rows_);
        line->setObjectName(QStringLiteral("patientAlerts:alert:") + alert.id);
        rows_->layout()->addWidget(line);
    }
    const bool any = !alerts_.isEmpty() || allergies_.has_value();
    rows_->setVisible(any);
    box_->setVisible(loaded_ && any);
    add_->setVisible(loaded_ && !any && showAddWhenEmpty_);
    setVisible(loaded_ && (any || showAddWhenEmpty_));
}

void PatientAlertsBanner::retranslate()
{
    const auto texts = patientsTextsOf(this);
    if (!texts)
        return;
    add_->setText(texts->patientAlertAdd());
    title_->setText(texts->patientAlertsTitle());
    manage_->setToolTip(texts->patientAlertsManage().toHtmlEscaped());
    manage_->setAccessibleName(texts->patientAlertsManage());
}

void PatientAlertsBanner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        render();
    } else if (event->type() == QEvent::ParentChange) {
        retranslate();
    }
}

// ---- editor ----

PatientAlertEditor::PatientAlertEditor(QString patientId, QList<PatientAlert> alerts, PatientAlertServices services,
                                       QWidget *parent)
    : QWidget(parent), patientId_(std::move(patientId)), alerts_(std::move(alerts)), services_(std::move(services))
{
    setObjectName(QStringLiteral("patientAlertEditor"));
    rows_ = new QWidget(this);
    rows_->setObjectName(QStringLiteral("patientAlertEditor:rows"));
    auto *rows = new QVBoxLayout(rows_);
    rows->setContentsMargins(0, 0, 0, tokens::space::md);
    rows->setSpacing(0);

    auto *form = new QWidget(this);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::md);
    column->addWidget(Theme::hairline(form, &RudodazaColors::divider));
    AppTextField::Args fieldArgs;
    fieldArgs.name = QStringLiteral("patientAlertLabel");
    fieldArgs.prefixIcon = glyph("label");
    field_ = new AppTextField(fieldArgs, form);
    connect(field_, &AppTextField::changed, this, [this](const QString &) {
        if (duplicate_) {
            duplicate_ = false;
            field_->setError(QString());
        }
    });
    connect(field_, &AppTextField::submitted, this,
            [this](const QString &) { fireAndForget(add(), kAlertsLog, QStringLiteral("alert add")); });
    column->addWidget(field_);
    severityLabel_ = styledLabel(form, QString(), &RudodazaText::labelStrong, &RudodazaColors::inkSoft, false);
    column->addWidget(severityLabel_);
    severity_ = new FieldDropDown(form);
    severity_->setObjectName(QStringLiteral("patientAlertEditor:severity"));
    for (const QString &severity : alertSeverities())
        severity_->addItem(QString(), severity);
    severity_->setCurrentIndex(static_cast<int>(alertSeverities().indexOf(QStringLiteral("warning"))));
    column->addWidget(severity_);
    add_ = new PrimaryButton(QString(), form, glyph("add"));
    add_->setObjectName(QStringLiteral("patientAlertEditor:add"));
    connect(add_, &QPushButton::clicked, this, [this] { fireAndForget(add(), kAlertsLog, QStringLiteral("alert add")); });
    column->addWidget(add_);

    const auto texts = patientsTextsOf(parent ? static_cast<QWidget *>(parent) : this);
    sheet_ = new ListAboveFormSheet(texts ? texts->patientAlertsManage() : QString(), {rows_}, {form}, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(tokens::space::lg, tokens::space::xs, tokens::space::lg, tokens::space::lg);
    layout->addWidget(sheet_);
    setFocusProxy(field_->editor());
    // tall enough that the form stays in view under the list
    setMinimumHeight(tokens::size::dialogTall);
    retranslate();
    renderRows();
}

QCoro::Task<> PatientAlertEditor::open(QWidget *context, QString patientId, QList<PatientAlert> alerts,
                                       PatientAlertServices services)
{
    auto *editor = new PatientAlertEditor(std::move(patientId), std::move(alerts), std::move(services), context);
    editor->setParent(nullptr);
    auto showing = showGlassModalSheet(context, editor);
    co_await std::move(showing);
}

QString PatientAlertEditor::chosenSeverity() const
{
    return severity_->currentData().toString();
}

QCoro::Task<> PatientAlertEditor::add()
{
    const QString label = field_->text().trimmed();
    if (label.isEmpty() || running_)
        co_return;
    if (alertIsDuplicate(label, alerts_)) {
        duplicate_ = true;
        if (const auto texts = patientsTextsOf(this))
            field_->setError(texts->patientAlertDuplicate());
        co_return;
    }
    PatientAlert alert;
    alert.id = services_.newId ? services_.newId() : QString();
    alert.patientId = patientId_;
    alert.label = label;
    alert.severity = chosenSeverity();
    alert.createdAt = services_.now ? services_.now() : QDateTime::currentDateTime();
    const QPointer<PatientAlertEditor> self(this);
    const PatientAlertServices services = services_;
    running_ = true;
    add_->setEnabled(false);
    try {
        if (!services.saveAlert)
            throw std::runtime_error("no alert store");
        auto saving = services.saveAlert(alert);
        co_await std::move(saving);
        if (self) {
            self->field_->setText(QString());
            self->alerts_.append(alert);
            self->renderRows();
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

QCoro::Task<> PatientAlertEditor::remove(QString id)
{
    const QPointer<PatientAlertEditor> self(this);
    const PatientAlertServices services = services_;
    const auto found = std::find_if(alerts_.begin(), alerts_.end(), [&id](const PatientAlert &a) { return a.id == id; });
    if (found == alerts_.end())
        co_return;
    if (found->severity == QStringLiteral("critical")) {
        const auto texts = patientsTextsOf(this);
        if (!texts)
            co_return;
        auto asking = askToConfirm(this, texts->patientAlertRemoveCritical(found->label), texts->patientAlertDelete());
        const bool yes = co_await std::move(asking);
        if (!yes || !self)
            co_return;
    }
    try {
        if (!services.deleteAlert)
            throw std::runtime_error("no alert store");
        auto deleting = services.deleteAlert(id);
        co_await std::move(deleting);
        if (self) {
            self->alerts_.removeIf([&id](const PatientAlert &alert) { return alert.id == id; });
            self->renderRows();
        }
    } catch (...) {
        if (self)
            showAppError(self, std::current_exception());
    }
}

void PatientAlertEditor::renderRows()
{
    clearChildren(rows_);
    const auto texts = patientsTextsOf(this);
    for (const PatientAlert &alert : std::as_const(alerts_)) {
        auto *row = new QWidget(rows_);
        row->setObjectName(QStringLiteral("patientAlertEditor:row:") + alert.id);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, tokens::space::tight, 0, tokens::space::tight);
        line->setSpacing(tokens::space::md);
        line->addWidget(new SeverityDot(alert.severity, tokens::space::md, row), 0, Qt::AlignVCenter);
        auto *words = new QVBoxLayout;
        words->setSpacing(tokens::space::micro);
        words->addWidget(new DirectedText(alert.label, row, &RudodazaText::body, &RudodazaColors::ink));
        words->addWidget(styledLabel(row, texts ? alertSeverityLabel(*texts, alert.severity) : QString(),
                                     &RudodazaText::meta, &RudodazaColors::inkMuted, false));
        line->addLayout(words, 1);
        auto *remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("patientAlertEditor:delete:") + alert.id);
        remove->setAutoRaise(true);
        styleIcon(remove, glyph("delete"), &RudodazaColors::inkSoft, tokens::size::iconSm);
        if (texts) {
            remove->setToolTip(texts->patientAlertDelete().toHtmlEscaped());
            remove->setAccessibleName(texts->patientAlertDelete() + QLatin1Char(' ') + alert.label);
        }
        const QString id = alert.id;
        connect(remove, &QToolButton::clicked, this,
                [this, id] { fireAndForget(this->remove(id), kAlertsLog, QStringLiteral("alert remove")); });
        line->addWidget(remove, 0, Qt::AlignVCenter);
        rows_->layout()->addWidget(row);
    }
    rows_->setVisible(!alerts_.isEmpty());
    // the sheet sizes its list part only when it is resized
    QResizeEvent resized(sheet_->size(), sheet_->size());
    QCoreApplication::sendEvent(sheet_, &resized);
}

void PatientAlertEditor::retranslate()
{
    const auto texts = patientsTextsOf(this);
    if (!texts)
        return;
    field_->setLabel(texts->patientAlertField());
    severityLabel_->setText(texts->patientAlertSeverity());
    severity_->setAccessibleName(texts->patientAlertSeverity());
    for (int i = 0; i < severity_->count(); ++i)
        severity_->setItemText(i, alertSeverityLabel(*texts, severity_->itemData(i).toString()));
    add_->setText(texts->patientAlertAdd());
}

void PatientAlertEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange) {
        retranslate();
        if (event->type() == QEvent::LanguageChange)
            renderRows();
    }
}

} // namespace orvik
