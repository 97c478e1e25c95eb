#pragma once

// The command palette's services as fakes: patients found by name after half a second of a driven clock,
// a fixed list of the patient's visits, in-memory preferences, and the actions recorded.

#include "presentation/features/palette/command_palette_state.h"

#include "core/async/clock.h"
#include "core/prefs/preferences_store.h"
#include "domain/access/access.h"
#include "domain/access/access_fixture.h"
#include "l10n/app_localizations.h"
#include "support/test_env.h"

#include <chrono>

namespace orvik::test {

using namespace std::chrono_literals;

inline Patient patient(const QString &id, const QString &first, const QString &last,
                       std::optional<QString> phone = std::nullopt)
{
    Patient p;
    p.id = id;
    p.firstName = first;
    p.lastName = last;
    p.phoneNumber = phone;
    return p;
}

inline Appointment visit(const QString &id, const QDateTime &start, const QString &status = QStringLiteral("scheduled"))
{
    Appointment a;
    a.id = id;
    a.patientId = QStringLiteral("p1");
    a.startTime = start;
    a.endTime = start.addSecs(1800);
    a.visitStatus = status;
    return a;
}

struct PaletteWorld {
    test::SignedInFixture signedIn;
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0)).toUTC()};
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::inMemory();
    QList<Patient> roster;
    QList<Appointment> visits;
    QStringList searched;
    bool lab = false;
    QStringList pushed;
    QStringList booked;
    QStringList paid;
    QStringList noShows;
    int closes = 0;
    bool paymentTakes = true;

    PaletteWorld()
    {
        MemberFacts m = test::memberOf(UserRole::owner, true, true);
        for (Capability c : allCapabilities())
            m.overrides.insert(capabilityName(c), true);
        *signedIn.member = m;
    }

    std::unique_ptr<CommandPaletteCubit> open(const char *language = "en")
    {
        CommandPaletteCubit::Deps deps;
        deps.l10n = lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
        deps.preferences = prefs;
        deps.clock = &clock;
        deps.searchPatients = [this](QString query) -> QCoro::Task<QList<Patient>> {
            searched << query;
            co_await clock.sleep(500ms);
            QList<Patient> out;
            for (const Patient &p : roster)
                if (p.firstName.contains(query, Qt::CaseInsensitive) || p.lastName.contains(query, Qt::CaseInsensitive))
                    out << p;
            co_return out;
        };
        deps.appointmentsOf = [this](QString) -> QCoro::Task<QList<Appointment>> {
            co_await clock.sleep(100ms);
            co_return visits;
        };
        deps.isLabMember = [this] { return lab; };
        deps.canSee = [](const QString &id) { return Access::canSee(id); };
        deps.isolatedPhone = [](const QString &phone) {
            return QStringLiteral("\u2066") + phone + QStringLiteral("\u2069");
        };
        CommandPaletteCubit::Actions actions;
        actions.close = [this] { ++closes; };
        actions.push = [this](const QString &route) { pushed << route; };
        actions.book = [this](const QString &id) { booked << id; };
        actions.takePayment = [this](const QString &id) -> QCoro::Task<bool> {
            paid << id;
            co_return paymentTakes;
        };
        actions.markNoShow = [this](const QString &id) -> QCoro::Task<bool> {
            noShows << id;
            co_return true;
        };
        return std::make_unique<CommandPaletteCubit>(std::move(deps), std::move(actions));
    }
    // Past the search pause and the search itself.
    void searchSettles()
    {
        clock.advance(250ms);
        clock.advance(500ms);
        test::drainEvents();
    }
    void visitsArrive()
    {
        clock.advance(100ms);
        test::drainEvents();
    }
    QStringList stored() const { return prefs->getStringList(kCommandPaletteRecentKey).value_or(QStringList()); }
};

} // namespace orvik::test
