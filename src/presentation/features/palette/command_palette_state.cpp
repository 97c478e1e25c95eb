#include "presentation/features/palette/command_palette_state.h"

#include "core/async/clock.h"
#include "core/async/fire_and_forget.h"
#include "core/commands/command_matcher.h"
#include "core/prefs/preferences_store.h"
#include "domain/use_cases/front_desk/patient_quick_actions.h"
#include "l10n/app_localizations.h"

#include <chrono>

namespace orvik {

namespace {

const QString kCommandPaletteTag = QStringLiteral("CommandPalette");

struct ActionSpec {
    PaletteAction action;
    const char *id;
    CatalogueIcon icon;
    CatalogueLabel label;
    const char *surfaceId; // shown only when this surface may be seen; none: always
    const char *routeSuffix; // after "/patients/{id}"; none: a writing action
};

const QList<ActionSpec> &actionSpecs()
{
    using A = PaletteAction;
    using L = AppLocalizations;
    using S = AppFonts::IconStyle;
    static const QList<ActionSpec> specs{
        {A::profile, "act:profile", {"person_outline", S::regular}, &L::paletteProfile, nullptr, ""},
        {A::book, "act:book", {"event_available", S::regular}, &L::tileBookAppointment, nullptr, nullptr},
        {A::payment, "act:payment", {"payments", S::outlined}, &L::tileTakePayment, nullptr, nullptr},
        {A::paymentRequests,
         "act:paymentRequests",
         {"request_quote", S::outlined},
         &L::tilePaymentRequests,
         "patients.paymentRequests",
         "/payment-requests"},
        {A::chart, "act:chart", {"medical_information", S::outlined}, &L::tileToothChart, "patients.chart", "/chart"},
        {A::plans,
         "act:plans",
         {"check_circle", S::regular},
         &L::paletteTreatmentPlans,
         "patients.treatmentPlans",
         "/treatment-plans"},
        {A::present, "act:present", {"co_present", S::outlined}, &L::tilePresentPlan, "patients.present", "/present"},
        {A::noShow, "act:noshow", {"person_off", S::outlined}, &L::paletteMarkNoShow, nullptr, nullptr},
    };
    return specs;
}

const ActionSpec &specOf(PaletteAction action)
{
    return actionSpecs()[static_cast<int>(action)];
}

QString badgeOf(const Patient &patient)
{
    if (patient.firstName.isEmpty())
        return QStringLiteral("?");
    // a first letter outside the basic plane is two code units
    const qsizetype length = patient.firstName.at(0).isHighSurrogate() && patient.firstName.size() > 1 ? 2 : 1;
    return patient.firstName.left(length).toUpper();
}

} // namespace

int paletteMoveHighlight(int current, int step, int count)
{
    if (count <= 0)
        return 0;
    const int clamped = std::clamp(current, 0, count - 1);
    return ((clamped + step) % count + count) % count;
}

QString paletteActionId(PaletteAction action)
{
    return QString::fromLatin1(specOf(action).id);
}

CommandPaletteCubit::CommandPaletteCubit(Deps deps, Actions actions, QObject *parent)
    : QObject(parent), deps_(std::move(deps)), actions_(std::move(actions))
{
    // the stored list, or nothing when there is none or it cannot be read
    if (deps_.preferences)
        state_.recent = deps_.preferences->getStringList(kCommandPaletteRecentKey).value_or(QStringList());
}

CommandPaletteCubit::~CommandPaletteCubit() = default;

void CommandPaletteCubit::emitState(CommandPaletteState next)
{
    state_ = std::move(next);
    emit stateChanged();
}

QList<PaletteCommandData> CommandPaletteCubit::rankedCommands() const
{
    const QList<PaletteCommandData> visible = visiblePalette(*deps_.l10n);
    return CommandMatcher::rank<PaletteCommandData>(
        state_.query, visible, [](const PaletteCommandData &c) { return QStringList{c.label} + c.keywords; },
        [](const PaletteCommandData &c) { return c.id; }, state_.recent);
}

QList<PaletteAction> CommandPaletteCubit::patientActions() const
{
    QList<PaletteAction> out;
    for (const ActionSpec &spec : actionSpecs()) {
        if (spec.action == PaletteAction::noShow && !state_.noShowTarget)
            continue;
        if (spec.surfaceId && !(deps_.canSee && deps_.canSee(QString::fromLatin1(spec.surfaceId))))
            continue;
        out << spec.action;
    }
    return out;
}

QList<PaletteRow> CommandPaletteCubit::rows() const
{
    using K = PaletteRow::Kind;
    const AppLocalizations &l10n = *deps_.l10n;
    QList<PaletteRow> rows;
    if (state_.focused) {
        rows.append({K::header, l10n.paletteQuickActions()});
        for (PaletteAction action : patientActions()) {
            const ActionSpec &spec = specOf(action);
            PaletteRow row{K::action, (l10n.*spec.label)()};
            row.icon = spec.icon;
            row.brand = action == PaletteAction::profile;
            row.action = action;
            rows.append(row);
        }
        if (state_.actionsLoading)
            rows.append({K::spinner, QString()});
        return rows;
    }

    const QList<PaletteCommandData> screens = rankedCommands();
    const int count = static_cast<int>(state_.patients.size() + screens.size());
    const int highlighted = count == 0 ? -1 : std::clamp(state_.highlight, 0, count - 1);
    int next = 0;
    if (!state_.patients.isEmpty() || state_.searching) {
        rows.append({K::header, l10n.palettePatients()});
        if (state_.searching && state_.patients.isEmpty())
            rows.append({K::spinner, QString()});
        for (const Patient &p : state_.patients) {
            PaletteRow row{K::patient, p.fullName()};
            if (p.phoneNumber && !p.phoneNumber->isEmpty())
                row.subtitle = deps_.isolatedPhone ? deps_.isolatedPhone(*p.phoneNumber) : *p.phoneNumber;
            row.badge = badgeOf(p);
            row.selectable = next;
            row.highlighted = next++ == highlighted;
            rows.append(row);
        }
    }
    if (!screens.isEmpty()) {
        rows.append({K::header, l10n.paletteGoTo()});
        for (const PaletteCommandData &c : screens) {
            PaletteRow row{K::screen, c.label};
            row.icon = c.icon;
            row.selectable = next;
            row.highlighted = next++ == highlighted;
            rows.append(row);
        }
    }
    return rows;
}

void CommandPaletteCubit::setQuery(const QString &text)
{
    CommandPaletteState next = state_;
    next.query = text;
    next.highlight = 0;
    ++searchGeneration_; // a waiting search is called off
    const QString trimmed = text.trimmed();
    const bool lab = deps_.isLabMember && deps_.isLabMember();
    if (trimmed.isEmpty()) {
        next.patients.clear();
        next.searching = false;
    } else if (!lab) {
        next.searching = true;
        fireAndForget(searchAfterPause(QPointer<CommandPaletteCubit>(this), searchGeneration_, trimmed),
                      kCommandPaletteTag, QStringLiteral("patient search"));
    }
    emitState(std::move(next));
}

QCoro::Task<> CommandPaletteCubit::searchAfterPause(QPointer<CommandPaletteCubit> self, int generation, QString query)
{
    auto pause = self->deps_.clock->sleep(std::chrono::milliseconds(kPaletteSearchPauseMs));
    co_await std::move(pause);
    if (!self || self->searchGeneration_ != generation)
        co_return;
    QList<Patient> found;
    bool failed = false;
    try {
        // a copy: the closure must outlive the palette if it closes meanwhile
        const auto searchPatients = self->deps_.searchPatients;
        auto search = searchPatients(query);
        found = co_await std::move(search);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    // a result for a query that is no longer the one typed is dropped
    if (self->state_.query.trimmed() != query)
        co_return;
    CommandPaletteState next = self->state_;
    next.searching = false;
    if (!failed) {
        next.patients = found.mid(0, kPalettePatientMax);
        next.highlight = 0;
    }
    self->emitState(std::move(next));
}

void CommandPaletteCubit::moveHighlight(int step)
{
    if (state_.focused)
        return;
    const int count = static_cast<int>(state_.patients.size() + rankedCommands().size());
    if (count == 0)
        return;
    CommandPaletteState next = state_;
    next.highlight = paletteMoveHighlight(state_.highlight, step, count);
    emitState(std::move(next));
}

void CommandPaletteCubit::runHighlighted()
{
    if (state_.focused)
        return;
    const int count = static_cast<int>(state_.patients.size() + rankedCommands().size());
    if (count == 0)
        return;
    activate(std::clamp(state_.highlight, 0, count - 1));
}

void CommandPaletteCubit::activate(int selectable)
{
    if (state_.focused || selectable < 0)
        return;
    const qsizetype patients = state_.patients.size();
    if (selectable < patients) {
        focusPatient(state_.patients.at(selectable));
        return;
    }
    const QList<PaletteCommandData> screens = rankedCommands();
    const qsizetype index = selectable - patients;
    if (index >= screens.size())
        return;
    go(screens.at(index).route, screens.at(index).id);
}

void CommandPaletteCubit::go(const QString &route, const QString &id)
{
    record(id);
    if (actions_.close)
        actions_.close();
    if (actions_.push)
        actions_.push(route);
}

void CommandPaletteCubit::focusPatient(const Patient &patient)
{
    CommandPaletteState next = state_;
    next.focused = patient;
    next.noShowTarget.reset();
    next.actionsLoading = true;
    emitState(std::move(next));
    fireAndForget(loadActions(QPointer<CommandPaletteCubit>(this), patient), kCommandPaletteTag,
                  QStringLiteral("patient actions"));
}

QCoro::Task<> CommandPaletteCubit::loadActions(QPointer<CommandPaletteCubit> self, Patient patient)
{
    QList<Appointment> appointments;
    bool failed = false;
    try {
        const auto appointmentsOf = self->deps_.appointmentsOf;
        auto read = appointmentsOf(patient.id);
        appointments = co_await std::move(read);
    } catch (...) {
        failed = true;
    }
    if (!self || !self->state_.focused || self->state_.focused->id != patient.id)
        co_return;
    CommandPaletteState next = self->state_;
    next.actionsLoading = false;
    if (!failed) {
        const QDateTime now = self->deps_.clock ? self->deps_.clock->now().toLocalTime() : QDateTime();
        next.noShowTarget = PatientQuickActions::noShowTarget(appointments, now);
    }
    self->emitState(std::move(next));
}

void CommandPaletteCubit::back()
{
    if (!state_.focused)
        return;
    CommandPaletteState next = state_;
    next.focused.reset();
    next.noShowTarget.reset();
    next.actionsLoading = false;
    emitState(std::move(next));
}

void CommandPaletteCubit::chooseAction(PaletteAction action)
{
    if (!state_.focused || !patientActions().contains(action))
        return;
    const Patient patient = *state_.focused;
    const ActionSpec &spec = specOf(action);
    switch (action) {
    case PaletteAction::book:
        record(paletteActionId(action));
        if (actions_.close)
            actions_.close();
        if (actions_.book)
            actions_.book(patient.id);
        return;
    case PaletteAction::payment:
        fireAndForget(runWriting(QPointer<CommandPaletteCubit>(this), action, patient.id), kCommandPaletteTag,
                      QStringLiteral("take payment"));
        return;
    case PaletteAction::noShow:
        fireAndForget(runWriting(QPointer<CommandPaletteCubit>(this), action, state_.noShowTarget->id),
                      kCommandPaletteTag, QStringLiteral("mark no-show"));
        return;
    default:
        go(QStringLiteral("/patients/") + patient.id + QString::fromLatin1(spec.routeSuffix), paletteActionId(action));
        return;
    }
}

QCoro::Task<> CommandPaletteCubit::runWriting(QPointer<CommandPaletteCubit> self, PaletteAction action, QString target)
{
    const auto run = action == PaletteAction::payment ? self->actions_.takePayment : self->actions_.markNoShow;
    if (!run)
        co_return;
    auto task = run(target);
    const bool done = co_await std::move(task);
    // a refused or cancelled action leaves the palette open on the patient
    if (!self || !done)
        co_return;
    self->record(paletteActionId(action));
    if (self->actions_.close)
        self->actions_.close();
}

void CommandPaletteCubit::record(const QString &id)
{
    if (!deps_.preferences)
        return;
    QStringList list = deps_.preferences->getStringList(kCommandPaletteRecentKey).value_or(QStringList());
    list.removeAll(id);
    list.prepend(id);
    list = list.mid(0, kCommandPaletteRecentMax);
    if (!deps_.preferences->setStringList(kCommandPaletteRecentKey, list))
        return;
    CommandPaletteState next = state_;
    next.recent = list;
    emitState(std::move(next));
}

} // namespace orvik
