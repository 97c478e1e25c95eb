#pragma once

#include "domain/access/surface_catalog.h"
#include "domain/entities/appointment.h"
#include "domain/entities/patient.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class AppLocalizations;
class Clock;
class PreferencesStore;

// The preference that keeps the ids of recently run palette commands, newest first.
inline const QString kCommandPaletteRecentKey = QStringLiteral("command_palette_recent");
inline constexpr int kCommandPaletteRecentMax = 12;
inline constexpr int kPalettePatientMax = 8;
inline constexpr int kPaletteSearchPauseMs = 250;

// The new index after an arrow key: wraps at both ends; 0 for an empty list.
int paletteMoveHighlight(int current, int step, int count);

// The quick actions of a focused patient, in display order.
enum class PaletteAction { profile, book, payment, paymentRequests, chart, plans, present, noShow };
// The id an action is remembered under ("act:profile" …).
QString paletteActionId(PaletteAction action);

struct CommandPaletteState {
    QString query;
    QList<Patient> patients; // at most 8
    bool searching = false;
    QStringList recent;
    int highlight = 0;
    std::optional<Patient> focused;
    std::optional<Appointment> noShowTarget;
    bool actionsLoading = false;
};

// One drawn row of the palette's list.
struct PaletteRow {
    enum class Kind { header, spinner, patient, screen, action };
    Kind kind;
    QString title;
    QString subtitle; // a patient's isolated phone
    QString badge; // a patient's initial
    std::optional<CatalogueIcon> icon;
    int selectable = -1; // the row's index among the rows a key can reach; -1 for headers and spinners
    bool highlighted = false;
    bool brand = false; // "Profile", drawn in the brand colour
    std::optional<PaletteAction> action;
};

// The command palette's state and intents, without widgets. What it cannot do itself (navigating, closing,
// the writing quick actions that open dialogs) it asks of its Actions.
class CommandPaletteCubit : public QObject {
    Q_OBJECT
public:
    struct Deps {
        std::shared_ptr<const AppLocalizations> l10n;
        std::shared_ptr<PreferencesStore> preferences; // none: nothing is remembered
        Clock *clock = nullptr; // the search pause and "today"
        std::function<QCoro::Task<QList<Patient>>(QString query)> searchPatients;
        std::function<QCoro::Task<QList<Appointment>>(QString patientId)> appointmentsOf;
        std::function<bool()> isLabMember;
        std::function<bool(const QString &surfaceId)> canSee;
        std::function<QString(const QString &phone)> isolatedPhone;
    };
    struct Actions {
        std::function<void()> close;
        // pushes the route on the opening screen's stack, after the palette closed
        std::function<void(const QString &route)> push;
        std::function<void(const QString &patientId)> book;
        std::function<QCoro::Task<bool>(const QString &patientId)> takePayment;
        std::function<QCoro::Task<bool>(const QString &appointmentId)> markNoShow;
    };

    CommandPaletteCubit(Deps deps, Actions actions, QObject *parent = nullptr);
    ~CommandPaletteCubit() override;

    const CommandPaletteState &state() const { return state_; }
    const Deps &deps() const { return deps_; }
    // The visible screen entries ranked for the query, read afresh each time.
    QList<PaletteCommandData> rankedCommands() const;
    // The rows of the view now: the search view's sections or the patient view's actions.
    QList<PaletteRow> rows() const;
    // The actions the focused patient's view offers, in order.
    QList<PaletteAction> patientActions() const;

    void setQuery(const QString &text);
    void moveHighlight(int step);
    void runHighlighted();
    // A tap on a reachable row of the search view.
    void activate(int selectable);
    void focusPatient(const Patient &patient);
    void back();
    void chooseAction(PaletteAction action);
    // Records the id as the newest recent command; failures leave everything as it was.
    void record(const QString &id);

signals:
    void stateChanged();

private:
    static QCoro::Task<> searchAfterPause(QPointer<CommandPaletteCubit> self, int generation, QString query);
    static QCoro::Task<> loadActions(QPointer<CommandPaletteCubit> self, Patient patient);
    static QCoro::Task<> runWriting(QPointer<CommandPaletteCubit> self, PaletteAction action, QString target);
    void go(const QString &route, const QString &id);
    void emitState(CommandPaletteState next);

    Deps deps_;
    Actions actions_;
    CommandPaletteState state_;
    int searchGeneration_ = 0;
};

} // namespace orvik
