#pragma once

#include "core/async/stream.h"
#include "domain/entities/patient.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <variant>

namespace orvik {

// ---- events ----
struct LoadPatientDetail {
    QString patientId;
};

// ---- states: plain values ----
struct PatientDetailInitial { };
struct PatientDetailLoading { };
struct PatientDetailLoaded {
    Patient patient;
};
struct PatientDetailNotFound { };
struct PatientDetailError {
    std::exception_ptr error;
};
using PatientDetailState = std::variant<PatientDetailInitial, PatientDetailLoading, PatientDetailLoaded,
                                        PatientDetailNotFound, PatientDetailError>;

// The profile's holder: watches one patient's row and says whether the patient is loading, there, gone or
// failed. The watch stays open, so an edit or a deletion, here or pulled from another device, reaches the page;
// a value after a stream error brings the patient back. Widget-free; UI thread only.
class PatientDetailBloc : public QObject {
    Q_OBJECT
public:
    using Watch = std::function<Stream<std::optional<Patient>>(QString patientId)>;

    explicit PatientDetailBloc(Watch watch, QObject *parent = nullptr);
    ~PatientDetailBloc() override;

    const PatientDetailState &state() const { return state_; }
    // The patient of a loaded state.
    const Patient *patient() const;
    void add(const LoadPatientDetail &event);
    // Cancels the watch; the state stays as it is.
    void close();

signals:
    void stateChanged();

private:
    void updated(const std::optional<Patient> &patient);
    void failed(std::exception_ptr error);
    void emitState(PatientDetailState next);

    Watch watch_;
    PatientDetailState state_;
    Subscription watching_;
    bool closed_ = false;
};

} // namespace orvik
