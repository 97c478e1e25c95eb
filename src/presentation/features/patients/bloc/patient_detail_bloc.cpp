#include "presentation/features/patients/bloc/patient_detail_bloc.h"

#include <QPointer>

namespace orvik {

PatientDetailBloc::PatientDetailBloc(Watch watch, QObject *parent) : QObject(parent), watch_(std::move(watch)) { }

PatientDetailBloc::~PatientDetailBloc()
{
    close();
}

const Patient *PatientDetailBloc::patient() const
{
    if (const auto *loaded = std::get_if<PatientDetailLoaded>(&state_))
        return &loaded->patient;
    return nullptr;
}

void PatientDetailBloc::add(const LoadPatientDetail &event)
{
    if (closed_)
        return;
    emitState(PatientDetailLoading{});
    watching_.cancel();
    if (!watch_)
        return;
    QPointer<PatientDetailBloc> self(this);
    watching_ = watch_(event.patientId)
                    .listen(
                        [self](const std::optional<Patient> &patient) {
                            if (self)
                                self->updated(patient);
                        },
                        [self](std::exception_ptr error) {
                            if (self)
                                self->failed(error);
                        });
}

void PatientDetailBloc::close()
{
    closed_ = true;
    watching_.cancel();
}

void PatientDetailBloc::updated(const std::optional<Patient> &patient)
{
    if (closed_)
        return;
    if (patient)
        emitState(PatientDetailLoaded{*patient});
    else
        emitState(PatientDetailNotFound{});
}

void PatientDetailBloc::failed(std::exception_ptr error)
{
    // the watch stays: a later value turns the page back
    if (!closed_)
        emitState(PatientDetailError{error});
}

void PatientDetailBloc::emitState(PatientDetailState next)
{
    state_ = std::move(next);
    emit stateChanged();
}

} // namespace orvik
