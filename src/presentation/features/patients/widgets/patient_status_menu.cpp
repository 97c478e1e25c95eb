#include "presentation/features/patients/widgets/patient_status_menu.h"

#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/money.h"
#include "domain/entities/patient_status.h"
#include "domain/entities/visit_status.h"
#include "domain/use_cases/billing/family_coverage.h"
#include "l10n/areas/patients_texts.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kStatusTag = QStringLiteral("PatientStatus");

std::function<PatientStatusActions()> &statusProvider()
{
    static std::function<PatientStatusActions()> provider;
    return provider;
}

MaterialIcon icon(const char *name)
{
    return MaterialIcon{QString::fromLatin1(name)};
}

bool outOfCare(const QString &status)
{
    return status == PatientStatus::archived || status == PatientStatus::nonPatient;
}

// One choice of the head of household: a radio mark and the name in its own direction.
class HeadChoiceRow : public QWidget {
public:
    HeadChoiceRow(const QString &key, const QString &label, std::function<void()> onChoose, QWidget *parent)
        : QWidget(parent), onChoose_(std::move(onChoose))
    {
        setObjectName(key);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(label);
        setAccessibleDescription(QStringLiteral("radio"));
        auto *row = new QHBoxLayout(this);
        // the radio mark is painted at the start: room for it on both sides, as the margins do not mirror
        row->setContentsMargins(tokens::space::xxl + tokens::space::xs, tokens::space::xxs,
                                tokens::space::xxl + tokens::space::xs, tokens::space::xxs);
        row->addWidget(new DirectedText(label, this, &RudodazaText::body), 1);
        setMinimumHeight(tokens::size::rowHeightCompact);
    }
    void setChosen(bool chosen)
    {
        chosen_ = chosen;
        update();
    }
    bool chosen() const { return chosen_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto &colors = Theme::mc(this);
        const int mark = tokens::size::mark;
        const int x = layoutDirection() == Qt::RightToLeft ? width() - tokens::space::xs - mark : tokens::space::xs;
        const QRectF ring(x, (height() - mark) / 2.0, mark, mark);
        p.setPen(QPen(chosen_ ? colors.brand : colors.borderStrong, tokens::stroke::ring));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring.adjusted(1, 1, -1, -1));
        if (chosen_) {
            p.setPen(Qt::NoPen);
            p.setBrush(colors.brand);
            p.drawEllipse(ring.adjusted(mark / 4.0, mark / 4.0, -mark / 4.0, -mark / 4.0));
        }
        if (hasFocus()) {
            p.setPen(QPen(colors.brand, tokens::size::hairline));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tokens::radius::sm, tokens::radius::sm);
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            onChoose_();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            onChoose_();
        else
            QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> onChoose_;
    bool chosen_ = false;
};

QCoro::Task<std::optional<QString>> askStatus(QWidget *context, const QString &current)
{
    const auto texts = PatientsTexts::of(context);
    auto *content = new QWidget(context);
    content->setObjectName(QStringLiteral("patientStatusSheet"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(tokens::space::lg, tokens::space::xs, tokens::space::lg, tokens::space::lg);
    column->setSpacing(tokens::space::xxs);
    column->addWidget(styledLabel(content, texts->patientStatusChange(), &RudodazaText::heading, &RudodazaColors::ink));
    const QList<std::pair<QString, const char *>> rows{{PatientStatus::active, "check_circle"},
                                                       {PatientStatus::inactive, "pause_circle"},
                                                       {PatientStatus::archived, "archive"},
                                                       {PatientStatus::nonPatient, "account_balance_wallet"}};
    for (const auto &[status, glyph] : rows) {
        auto *row = new QWidget(content);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *button = new TextButton(patientStatusLabel(*texts, status), row,
                                      MaterialIcon{QString::fromLatin1(glyph), AppFonts::IconStyle::outlined},
                                      tokens::size::iconMd);
        button->setObjectName(QStringLiteral("status:") + status);
        button->setMinimumHeight(tokens::size::rowHeight);
        line->addWidget(button);
        line->addStretch(1);
        if (status == current)
            line->addWidget(new IconView(icon("check"), tokens::size::iconMd, &RudodazaColors::brand, row));
        const QString chosen = status;
        QObject::connect(button, &QPushButton::clicked, content, [content, chosen] {
            ModalLayer::of(content).close(content->parentWidget(), QVariant(chosen));
        });
        column->addWidget(row);
    }
    auto showing = showGlassModalSheet(context, content);
    const std::optional<QVariant> answer = co_await std::move(showing);
    if (!answer || !answer->isValid())
        co_return std::nullopt;
    co_return answer->toString();
}

struct HouseholdRead {
    std::optional<HeadHandover> handover;
    FamilyRenewals renewals;
};

QCoro::Task<HouseholdRead> readHousehold(PatientStatusActions actions, Patient patient, bool persian)
{
    HouseholdRead read;
    try {
        std::optional<Patient> fresh = co_await actions.patientById(patient.id);
        std::optional<QString> familyId = patient.familyId;
        if (fresh && fresh->familyId)
            familyId = fresh->familyId;
        if (!familyId || familyId->isEmpty())
            co_return read;
        std::optional<Family> family = co_await actions.family(*familyId);
        if (!family || !familyPolicyReachesHousehold(family->headOfHouseholdPatientId, patient.id))
            co_return read;
        QList<Patient> members = co_await actions.familyMembers(*familyId);
        QMap<QString, QList<PatientCoverage>> coverages;
        QList<PatientCoverage> own = co_await actions.coveragesOf(patient.id);
        coverages.insert(patient.id, own);
        QList<Patient> others;
        QStringList otherNames;
        for (const Patient &m : members) {
            if (m.id == patient.id || PatientStatus::normalize(m.status) == PatientStatus::archived)
                continue;
            others << m;
            otherNames << m.fullName().trimmed();
            QList<PatientCoverage> theirs = co_await actions.coveragesOf(m.id);
            coverages.insert(m.id, theirs);
        }
        read.renewals = familyRenewalPolicies(own, otherNames, persian);
        read.handover = headHandoverFor(*familyId, fresh.value_or(patient), others, coverages, persian);
    } catch (...) {
        AppLogger::warning(kStatusTag, QStringLiteral("the household could not be read; no hand-over offered"));
        co_return HouseholdRead{};
    }
    co_return read;
}

// All of the patient's appointments and every appointment on each day a visit to cancel starts, once each.
QCoro::Task<QList<Appointment>> visitsAround(PatientStatusActions actions, QString patientId,
                                             QList<Appointment> visits)
{
    QList<Appointment> around = co_await actions.appointmentsOf(patientId);
    QSet<QString> seen;
    for (const Appointment &a : around)
        seen.insert(a.id);
    QSet<QDate> days;
    for (const Appointment &v : visits) {
        const QDate day = v.startTime.toLocalTime().date();
        if (days.contains(day))
            continue;
        days.insert(day);
        const QList<Appointment> onDay = co_await actions.appointmentsOn(QDateTime(day, QTime(0, 0)));
        for (const Appointment &a : onDay)
            if (!seen.contains(a.id)) {
                seen.insert(a.id);
                around << a;
            }
    }
    co_return around;
}

QCoro::Task<> runUndo(QPointer<QWidget> context, PatientStatusActions actions, StatusUndo undo)
{
    try {
        const auto fresh = co_await actions.patientById(undo.patientId);
        // no co_await inside a conditional expression: g++ 12 mis-builds its frame
        QList<Appointment> around;
        if (!undo.cancelledVisits.isEmpty())
            around = co_await visitsAround(actions, undo.patientId, undo.cancelledVisits);
        QList<Reminder> reminders;
        if (!undo.setAside.isEmpty())
            reminders = co_await actions.remindersOf(undo.patientId);
        const StatusUndoPlan plan = statusUndoPlan(
            undo, fresh ? std::optional(fresh->status) : std::nullopt, around, reminders, actions.now());
        if (plan.restoreStatus)
            co_await actions.setStatus(undo.patientId, undo.statusBefore);
        for (const Appointment &visit : plan.visits)
            co_await actions.setVisitStatus(visit.id, visit.visitStatus);
        for (const Reminder &reminder : plan.reminders) {
            co_await actions.setReminderStatus(reminder.id, reminder.status);
            co_await actions.scheduleNotification(reminder);
        }
        if (undo.headChange && undo.headChange->changed()) {
            const auto family = co_await actions.family(undo.headChange->familyId);
            if (headUndoApplies(family, *undo.headChange))
                co_await actions.setHead(undo.headChange->familyId, undo.headChange->previousHead);
        }
    } catch (...) {
        AppLogger::error(kStatusTag, QStringLiteral("undoing a status change failed"), std::current_exception());
        if (context)
            showAppError(context, std::current_exception());
    }
}

void showResult(QWidget *context, const PatientStatusActions &actions, const StatusUndo &undo, const QString &text)
{
    const auto texts = PatientsTexts::of(context);
    NoticeOptions options;
    QPointer<QWidget> where(context);
    options.action = NoticeAction{texts->patientStatusUndo(), [where, actions, undo] {
                                      fireAndForget(runUndo(where, actions, undo), kStatusTag, QStringLiteral("undo"));
                                  }};
    showAppNotice(context, text, options);
}

} // namespace

void providePatientStatusActions(std::function<PatientStatusActions()> provider)
{
    statusProvider() = std::move(provider);
}

PatientStatusActions patientStatusActions()
{
    return statusProvider() ? statusProvider()() : PatientStatusActions{};
}

// --- the confirmation ---

StatusConfirmDialog::StatusConfirmDialog(StatusConfirmInput input, QWidget *parent)
    : ModalPanel(parent), input_(std::move(input))
{
    setObjectName(QStringLiteral("statusConfirmDialog"));
    const auto texts = PatientsTexts::of(parent);
    const bool fa = isPersian(*texts);
    const bool archiving = input_.status == PatientStatus::archived;
    auto *outer = dialogColumn(this, tokens::size::dialogWide + tokens::space::xxl * 2);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::md);
    const auto line = [&](const QString &text, StyleRole style, InkRole ink) {
        auto *label = new DirectedText(text, body, style, ink);
        label->setObjectName(QStringLiteral("statusLine"));
        column->addWidget(label);
        return label;
    };
    line(statusConfirmTitle(*texts, input_.status, input_.patient), &RudodazaText::heading, &RudodazaColors::ink);
    line(archiving ? texts->patientStatusArchiveExplain() : texts->patientStatusNonPatientExplain(), &RudodazaText::body,
         &RudodazaColors::inkSoft);
    if (!input_.impact.futureVisits.isEmpty()) {
        const QString count = texts->patientStatusVisits(input_.impact.futureVisits.size());
        line(localDigits(count, fa) + listSeparator(fa) + AppDate::formatFor(input_.impact.futureVisits.first().startTime.toLocalTime().date(), fa),
             &RudodazaText::body, &RudodazaColors::ink);
    }
    if (!input_.impact.pendingReminders.isEmpty())
        line(localDigits(texts->patientStatusReminders(input_.impact.pendingReminders.size()), fa), &RudodazaText::body,
             &RudodazaColors::ink);
    if (!input_.balanceText.isEmpty())
        line(texts->patientStatusOwes(QChar(0x2066) + input_.balanceText + QChar(0x2069)), &RudodazaText::body,
             &RudodazaColors::dangerDeep);
    if (const auto label = cancelFollowUpsLabel(*texts, input_.followUps)) {
        followUps_ = new QCheckBox(*label, body);
        followUps_->setObjectName(QStringLiteral("statusFollowUps"));
        followUps_->setChecked(true);
        column->addWidget(followUps_);
    }
    if (!input_.renewals.isEmpty()) {
        renewals_ = new QCheckBox(texts->patientStatusStopRenewals(
                                      isolatedList(familyRenewalNames(input_.familyRenewals, input_.renewals), fa)),
                                  body);
        renewals_->setObjectName(QStringLiteral("stopFamilyRenewals"));
        connect(renewals_, &QCheckBox::toggled, this, [this] {
            if (!settingRenewals_)
                renewalsTouched_ = true;
            refresh();
        });
        column->addWidget(renewals_);
        stillCovers_ = styledLabel(body, texts->patientStatusStillCovers(isolatedList(input_.familyRenewals.coveredNames, fa)),
                                   &RudodazaText::meta, &RudodazaColors::inkMuted);
        column->addWidget(stillCovers_);
    }
    if (input_.handover) {
        QStringList others;
        for (const Patient &p : input_.handover->candidates)
            others << p.fullName().trimmed();
        line(texts->patientStatusHeadLine(statusDisplayName(input_.handover->head, true), isolatedList(others, fa)),
             &RudodazaText::body, &RudodazaColors::ink);
        if (input_.offerHeadChoice) {
            line(texts->patientStatusHeadQuestion(), &RudodazaText::bodyStrong, &RudodazaColors::ink);
            auto *keep = new HeadChoiceRow(QStringLiteral("statusKeepHead"),
                                           texts->patientStatusStaysHead(statusDisplayName(input_.handover->head, true)),
                                           [this] { chooseHead(std::nullopt); }, body);
            choices_ << keep;
            column->addWidget(keep);
            for (const Patient &p : input_.handover->candidates) {
                const QString id = p.id;
                auto *row = new HeadChoiceRow(QStringLiteral("statusNewHead-") + id, p.fullName().trimmed(),
                                              [this, id] { chooseHead(id); }, body);
                choices_ << row;
                column->addWidget(row);
            }
            handoverLines_ = styledLabel(body, QString(), &RudodazaText::meta, &RudodazaColors::inkSoft);
            handoverLines_->setObjectName(QStringLiteral("statusHandoverLines"));
            column->addWidget(handoverLines_);
        }
    }
    column->addStretch(1);
    scroll->setWidget(body);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    const int contentWidth = tokens::size::dialogWide;
    scroll->setMinimumHeight(std::min(body->layout()->hasHeightForWidth() ? body->layout()->heightForWidth(contentWidth)
                                                                           : body->sizeHint().height(),
                                      tokens::size::paletteMaxHeight));
    outer->addWidget(scroll, 1);

    auto *notNow = new TextButton(texts->patientStatusNotNow(), this);
    notNow->setObjectName(QStringLiteral("statusNotNow"));
    auto *go = new PrimaryButton(archiving ? texts->patientStatusArchiveAction() : texts->patientStatusNonPatientAction(),
                                 this);
    go->setObjectName(QStringLiteral("statusConfirm"));
    connect(notNow, &QPushButton::clicked, this, [this] { closeWith(std::nullopt); });
    connect(go, &QPushButton::clicked, this, [this] { confirm(); });
    outer->addLayout(dialogButtonRow(notNow, go));
    refresh();
}

QStringList StatusConfirmDialog::lines() const
{
    QStringList texts;
    for (const DirectedText *t : findChildren<DirectedText *>(QStringLiteral("statusLine")))
        texts << t->text();
    if (handoverLines_ && !handoverLines_->text().isEmpty())
        texts << handoverLines_->text().split(QLatin1Char('\n'));
    return texts;
}

QWidget *StatusConfirmDialog::headChoice(const QString &key) const
{
    for (QWidget *w : choices_)
        if (w->objectName() == key)
            return w;
    return nullptr;
}

void StatusConfirmDialog::chooseHead(std::optional<QString> id)
{
    newHead_ = std::move(id);
    if (renewals_ && !renewalsTouched_) {
        settingRenewals_ = true;
        renewals_->setChecked(newHead_.has_value());
        settingRenewals_ = false;
    }
    refresh();
}

void StatusConfirmDialog::refresh()
{
    const auto texts = PatientsTexts::of(this);
    for (QWidget *w : choices_) {
        auto *row = static_cast<HeadChoiceRow *>(w);
        const QString key = newHead_ ? QStringLiteral("statusNewHead-") + *newHead_ : QStringLiteral("statusKeepHead");
        row->setChosen(row->objectName() == key);
    }
    if (stillCovers_)
        stillCovers_->setVisible(!newHead_);
    if (handoverLines_ && input_.handover && texts)
        handoverLines_->setText(headHandoverLines(*texts, *input_.handover, newHead_).join(QLatin1Char('\n')));
}

StatusConfirmAnswer StatusConfirmDialog::answer() const
{
    return StatusConfirmAnswer{
        .followUps = followUps_ && followUps_->isChecked(),
        .newHeadId = input_.offerHeadChoice ? newHead_ : std::nullopt,
        .renewals = renewals_ && renewals_->isChecked(),
    };
}

void StatusConfirmDialog::confirm()
{
    const StatusConfirmAnswer a = answer();
    closeWith(QVariant(QVariantList{a.followUps, a.newHeadId ? QVariant(*a.newHeadId) : QVariant(), a.renewals}));
}

QCoro::Task<std::optional<StatusConfirmAnswer>> StatusConfirmDialog::ask(QWidget *context, StatusConfirmInput input)
{
    auto *dialog = new StatusConfirmDialog(std::move(input), context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || answer->typeId() != QMetaType::QVariantList)
        co_return std::nullopt;
    const QVariantList parts = answer->toList();
    StatusConfirmAnswer a;
    a.followUps = parts.value(0).toBool();
    if (parts.value(1).isValid())
        a.newHeadId = parts.value(1).toString();
    a.renewals = parts.value(2).toBool();
    co_return a;
}

void StatusConfirmDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- the change ---

QCoro::Task<std::optional<QString>> showPatientStatusMenu(QWidget *context, Patient patient, PatientStatusActions actions)
{
    QPointer<QWidget> screen(context);
    const auto texts = PatientsTexts::of(context);
    if (!texts)
        co_return std::nullopt;
    const bool fa = isPersian(*texts);
    // only a member who may edit the patient changes the status
    if (!actions.canEditPatient || !actions.canEditPatient()) {
        showAppNotice(context, texts->patientStatusRefused());
        co_return std::nullopt;
    }
    const QString before = PatientStatus::normalize(patient.status);
    auto asking = askStatus(context, before);
    const std::optional<QString> picked = co_await std::move(asking);
    if (!screen || !picked || PatientStatus::normalize(*picked) == before)
        co_return std::nullopt;
    const QString chosen = PatientStatus::normalize(*picked);

    StatusUndo undo{.patientId = patient.id, .statusBefore = before, .statusChosen = chosen};
    std::optional<HeadHandover> handover;
    std::optional<QString> newHead;
    QList<Appointment> visitsToCancel;
    QList<Reminder> remindersToSetAside;
    bool statusWritten = false;
    std::exception_ptr failure;
    std::exception_ptr headFailure;
    std::optional<FamilyHeadChange> headChange;
    try {
        if (outOfCare(chosen)) {
            const QList<Appointment> appointments = co_await actions.appointmentsOf(patient.id);
            const QList<Reminder> reminders = co_await actions.remindersOf(patient.id);
            const double balance = co_await actions.balanceOf(patient.id);
            const auto impact = statusChangeImpact(appointments, actions.now(), reminders, chosen, balance);
            if (!screen)
                co_return std::nullopt;
            if (impact) {
                const StatusFollowUps followUps =
                    cancellableFollowUps(*impact, actions.canWriteScheduling && actions.canWriteScheduling());
                const HouseholdRead household = co_await readHousehold(actions, patient, fa);
                const RenewalSplit split = splitFamilyRenewals(followUps, household.renewals);
                if (!screen)
                    co_return std::nullopt;
                handover = household.handover;
                StatusConfirmInput input{
                    .status = chosen,
                    .patient = patient,
                    .impact = *impact,
                    .balanceText = impact->balance > 0.005 && actions.money ? actions.money(fa, impact->balance) : QString(),
                    .followUps = split.followUps,
                    .renewals = split.renewals,
                    .familyRenewals = household.renewals,
                    .handover = handover,
                    .offerHeadChoice = handover && actions.canSeeFamily && actions.canSeeFamily(),
                };
                const auto answer = co_await StatusConfirmDialog::ask(context, input);
                if (!screen || !answer)
                    co_return std::nullopt;
                if (answer->followUps) {
                    visitsToCancel = split.followUps.visits;
                    remindersToSetAside = split.followUps.reminders;
                }
                if (answer->renewals)
                    remindersToSetAside << split.renewals;
                newHead = answer->newHeadId;
            }
        }
        if (!visitsToCancel.isEmpty()) {
            const QList<Appointment> around = co_await visitsAround(actions, patient.id, visitsToCancel);
            for (const Appointment &visit : visitsToCancel)
                undo.sharersAtCancel.insert(visit.id, chairSharers(visit, around));
        }
        co_await actions.setStatus(patient.id, chosen);
        statusWritten = true;
        for (const Appointment &visit : visitsToCancel) {
            co_await actions.setVisitStatus(visit.id, VisitStatus::cancelled);
            undo.cancelledVisits << visit;
        }
        for (const Reminder &reminder : remindersToSetAside) {
            co_await actions.setReminderStatus(reminder.id, QStringLiteral("dismissed"));
            undo.setAside << reminder;
            if (actions.cancelNotification)
                co_await actions.cancelNotification(reminder.notificationId());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && handover && newHead) {
        try {
            headChange = co_await actions.setHead(handover->familyId, newHead);
        } catch (...) {
            headFailure = std::current_exception();
        }
        undo.headChange = headChange;
    }
    if (!screen)
        co_return statusWritten && !failure ? std::optional(chosen) : std::nullopt;
    const QString label = patientStatusLabel(*texts, chosen);
    if (failure) {
        AppLogger::error(kStatusTag, QStringLiteral("changing a patient's status failed"), failure);
        if (statusWritten) {
            // the status did change: the notice says so and offers to take back what was written
            showResult(context, actions, undo, texts->patientStatusPartly(statusDisplayName(patient), label));
            co_return chosen;
        }
        showAppError(context, failure);
        co_return std::nullopt;
    }
    QString text = texts->patientStatusResult(statusDisplayName(patient), label);
    if (handover && newHead) {
        if (headFailure)
            text += texts->patientStatusHeadFailed();
        else if (!headChange)
            text += texts->patientStatusFamilyChanged();
        else if (const Patient *head = handover->candidateById(headChange->newHead); head && headChange->changed())
            text += texts->patientStatusNewHead(statusDisplayName(*head, true));
    }
    showResult(context, actions, undo, text);
    if (headFailure)
        showAppError(context, headFailure);
    co_return chosen;
}

} // namespace orvik
