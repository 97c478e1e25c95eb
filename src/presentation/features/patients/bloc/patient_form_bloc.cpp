#include "presentation/features/patients/bloc/patient_form_bloc.h"

#include "core/async/deadline.h"
#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/phone.h"
#include "domain/use_cases/outreach/patient_comms.h"

namespace orvik {

namespace {

const QString kFormTag = QStringLiteral("PatientForm");

std::optional<QString> optionalText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool hasFamily(const std::optional<QString> &familyId)
{
    return familyId && !familyId->isEmpty();
}

std::optional<QDate> dayOf(const std::optional<QDateTime> &moment)
{
    if (!moment || !moment->isValid())
        return std::nullopt;
    return moment->date();
}

} // namespace

PatientGoneException::PatientGoneException(QString id)
    : AppException(QStringLiteral("PatientGoneException(") + id + QLatin1Char(')')), id_(std::move(id))
{
}

bool PatientFormState::operator==(const PatientFormState &other) const
{
    const auto savedKey = [](const std::optional<Patient> &p) {
        return p ? std::optional<std::pair<QString, QDateTime>>({p->id, p->updatedAt}) : std::nullopt;
    };
    return phase == other.phase && savedKey(saved) == savedKey(other.saved) && photoFailed == other.photoFailed
        && error == other.error;
}

bool PatientFormState::gone() const
{
    if (phase != PatientFormPhase::error || !error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const PatientGoneException &) {
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<QString> firstHouseholdHead(const QList<HouseholdHeadCandidate> &candidates, const QDate &now)
{
    const HouseholdHeadCandidate *oldest = nullptr;
    for (const HouseholdHeadCandidate &c : candidates) {
        if (!c.dateOfBirth || ageInYears(*c.dateOfBirth, now) < 18)
            continue;
        if (!oldest || *c.dateOfBirth < *oldest->dateOfBirth)
            oldest = &c;
    }
    if (oldest)
        return oldest->patientId;
    for (const HouseholdHeadCandidate &c : candidates) {
        if (!c.dateOfBirth)
            return c.patientId;
    }
    return std::nullopt;
}

PatientFormBloc::PatientFormBloc(PatientFormActions actions, QObject *parent)
    : QObject(parent), actions_(std::move(actions))
{
}

void PatientFormBloc::emitState(PatientFormState next)
{
    if (next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

void PatientFormBloc::add(PatientFormEvent event)
{
    std::visit([this](SavePatientForm &form) { fireAndForget(save(std::move(form)), kFormTag, QStringLiteral("save")); },
               event);
}

QCoro::Task<> PatientFormBloc::save(SavePatientForm form)
{
    auto running = run(QPointer<PatientFormBloc>(this), actions_, std::move(form));
    co_await std::move(running);
}

QCoro::Task<> PatientFormBloc::run(QPointer<PatientFormBloc> self, PatientFormActions actions, SavePatientForm form)
{
    // Another save starts over from submitting, whatever came before.
    self->state_ = PatientFormState{};
    self->emitState(PatientFormState{.phase = PatientFormPhase::submitting});
    Clock &clock = actions.clock ? *actions.clock : Clock::system();
    const QDateTime now = actions.now();

    std::exception_ptr failure;
    // What this save linked, so that a failed patient write leaves no family headed by a patient that was
    // never saved.
    std::optional<QString> createdFamilyId;
    std::optional<Patient> memberBefore;
    Patient saved;
    bool photoFailed = false;
    try {
        std::optional<Patient> fresh;
        if (form.editing) {
            auto reading = actions.patientById(form.editing->id);
            fresh = co_await std::move(reading);
            if (!fresh)
                throw PatientGoneException(form.editing->id);
        }
        const QString id = fresh ? fresh->id : actions.newId();

        std::optional<QString> familyId;
        if (fresh) {
            familyId = fresh->familyId;
        } else if (form.householdMember) {
            auto readingMember = actions.patientById(form.householdMember->id);
            const std::optional<Patient> member = co_await std::move(readingMember);
            if (member && hasFamily(member->familyId)) {
                familyId = member->familyId;
            } else if (member) {
                const QString newFamily = actions.newId();
                const Family family{
                    .id = newFamily,
                    .headOfHouseholdPatientId = firstHouseholdHead(
                        {{dayOf(member->dateOfBirth), member->id}, {form.dateOfBirth, id}}, now.date()),
                    .createdAt = now,
                };
                auto savingFamily = actions.saveFamily(family);
                co_await std::move(savingFamily);
                createdFamilyId = newFamily;
                auto relinking = actions.savePatient(member->copyWith(newFamily));
                co_await std::move(relinking);
                memberBefore = member;
                familyId = newFamily;
            }
        }

        std::optional<QString> photoKey = fresh ? fresh->photoKey : std::nullopt;
        std::optional<QString> photoUrl = fresh ? fresh->photoUrl : std::nullopt;
        if (form.photoBytes) {
            try {
                auto uploading = awaitWithin(actions.uploadPhoto(*form.photoBytes,
                                                                 form.photoExtension.value_or(QStringLiteral("jpg"))),
                                             std::chrono::duration_cast<std::chrono::milliseconds>(kUploadLimit), clock);
                const std::optional<QString> reference = co_await std::move(uploading);
                if (reference) {
                    photoKey = *reference;
                    photoUrl.reset();
                } else {
                    photoFailed = true;
                    AppLogger::warning(kFormTag, QStringLiteral("photo upload gave no answer within 30 s"));
                }
            } catch (...) {
                photoFailed = true;
                AppLogger::error(kFormTag, QStringLiteral("photo upload failed"), std::current_exception());
            }
        }

        Patient patient;
        patient.id = id;
        patient.firstName = form.firstName.trimmed();
        patient.lastName = form.lastName.trimmed();
        if (form.dateOfBirth)
            patient.dateOfBirth = QDateTime(*form.dateOfBirth, QTime(0, 0));
        patient.sex = form.sex;
        patient.phoneNumber = storedPhone(form.phone);
        patient.email = optionalText(form.email);
        patient.telegramHandle = PatientComms::telegramAddress(form.telegram);
        patient.familyId = familyId;
        patient.medicalHistoryNotes = optionalText(form.medicalNotes);
        patient.status = fresh ? fresh->status : QStringLiteral("active");
        patient.photoKey = photoKey;
        patient.photoUrl = photoUrl;
        patient.nationalId = optionalText(latinDigits(form.nationalId));
        patient.preferredName = optionalText(form.preferredName);
        patient.referralSource = optionalText(form.referralSource);
        patient.emergencyContactName = optionalText(form.emergencyName);
        patient.emergencyContactRelation = optionalText(form.emergencyRelation);
        patient.emergencyContactPhone = storedPhone(form.emergencyPhone);
        patient.createdAt = fresh ? fresh->createdAt : now;
        patient.updatedAt = now;
        auto saving = actions.savePatient(patient);
        co_await std::move(saving);
        saved = patient;
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure && createdFamilyId) {
        try {
            if (memberBefore) {
                auto unlinking = actions.savePatient(*memberBefore);
                co_await std::move(unlinking);
            }
            auto removing = actions.deleteFamily(*createdFamilyId);
            co_await std::move(removing);
        } catch (...) {
            AppLogger::error(kFormTag,
                             QStringLiteral("taking back the family ") + *createdFamilyId
                                 + QStringLiteral(" after a failed save failed"),
                             std::current_exception());
        }
    }
    if (!self)
        co_return;
    if (failure)
        self->emitState(PatientFormState{.phase = PatientFormPhase::error, .error = failure});
    else
        self->emitState(PatientFormState{.phase = PatientFormPhase::success, .saved = saved, .photoFailed = photoFailed});
}

} // namespace orvik
