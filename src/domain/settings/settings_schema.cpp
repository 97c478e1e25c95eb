#include "domain/settings/settings_schema.h"

#include "core/alerts/alert_catalog.h"
#include "core/utils/variant_kind.h"

#include "core/utils/phone.h"
#include "core/utils/text_input_formatters.h"
#include "domain/catalogs/procedure_catalog.h"
#include "domain/entities/onboarding_progress.h"

#include <QSequentialIterable>
#include <QSet>

#include <algorithm>

namespace orvik {

namespace {

using Problem = std::optional<SettingProblem>;

constexpr qint64 goalMax = 1'000'000'000'000LL;

bool isIntegral(const QVariant &v)
{
    return isIntegralVariant(v);
}

bool isAbsent(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool isExactlyTrue(const QVariant &v)
{
    return v.typeId() == QMetaType::Bool && v.toBool();
}

QString textOf(const QString &key, const QVariant &v)
{
    if (isAbsent(v))
        return {};
    if (v.typeId() != QMetaType::QString)
        throw SettingArgumentError(QStringLiteral("Setting \"%1\" expects a text").arg(key));
    return v.toString();
}

qint64 integerOf(const QString &key, const QVariant &v)
{
    if (!isIntegral(v))
        throw SettingArgumentError(QStringLiteral("Setting \"%1\" expects an integer").arg(key));
    return v.toLongLong();
}

// The elements of a list value; absent is the empty list.
QVariantList elementsOf(const QString &key, const QVariant &v)
{
    if (isAbsent(v))
        return {};
    if (v.typeId() == QMetaType::QStringList) {
        QVariantList out;
        for (const QString &s : v.toStringList())
            out.append(s);
        return out;
    }
    if (v.typeId() == QMetaType::QVariantList)
        return v.toList();
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray && v.canView<QSequentialIterable>()) {
        QVariantList out;
        const QSequentialIterable items = v.value<QSequentialIterable>();
        for (auto it = items.constBegin(); it != items.constEnd(); ++it)
            out.append(*it);
        return out;
    }
    throw SettingArgumentError(QStringLiteral("Setting \"%1\" expects a list").arg(key));
}

// The same for checks, which never throw: a value that is not a list has no elements.
QVariantList elementsOrEmpty(const QVariant &v)
{
    try {
        return elementsOf(QString(), v);
    } catch (const SettingArgumentError &) {
        return {};
    }
}

// Each element as trimmed text; empty ones dropped; order kept.
QStringList stringsOf(const QString &key, const QVariant &v)
{
    QStringList out;
    for (const QVariant &e : elementsOf(key, v)) {
        const QString s = e.toString().trimmed();
        if (!s.isEmpty())
            out.append(s);
    }
    return out;
}

// Integer elements kept, others parsed as decimal integers, the rest dropped; order kept.
QList<int> intsOf(const QString &key, const QVariant &v)
{
    QList<int> out;
    for (const QVariant &e : elementsOf(key, v)) {
        if (isIntegral(e)) {
            out.append(e.toInt());
            continue;
        }
        bool ok = false;
        const int n = e.toString().trimmed().toInt(&ok, 10);
        if (ok)
            out.append(n);
    }
    return out;
}

QVariantList toVariantList(const QList<int> &ints)
{
    QVariantList out;
    for (int i : ints)
        out.append(i);
    return out;
}

// Text spans are counted in code points, not UTF-16 units.
bool longerThan(const QVariant &v, int maxChars)
{
    return v.typeId() == QMetaType::QString && codePointCount(v.toString()) > maxChars;
}

std::optional<QString> trimmedOrAbsent(const QString &key, const QVariant &v)
{
    const QString s = textOf(key, v).trimmed();
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

OnboardingProgress progressOf(const ClinicSettings &s)
{
    return OnboardingProgress::fromJson(s.onboardingJson);
}

ClinicSettings withProgress(const ClinicSettings &s, const OnboardingProgress::Changes &change)
{
    ClinicSettings out = s;
    out.onboardingJson = progressOf(s).copyWith(change).toJson();
    return out;
}

ClinicSettings withEmailCopy(const ClinicSettings &s, const ReminderEmailCopy::Changes &change)
{
    ClinicSettings out = s;
    out.reminderEmail = s.reminderEmail.copyWith(change);
    return out;
}

qint64 keptOrClamped(qint64 current, qint64 value, qint64 upper)
{
    if (value == current)
        return value;
    return std::clamp<qint64>(value, 1, upper);
}

Problem chairsProblem(const QVariant &value)
{
    QStringList chairs;
    for (const QVariant &e : elementsOrEmpty(value))
        chairs.append(e.toString());
    if (chairs.isEmpty())
        return SettingProblem::empty;
    if (std::any_of(chairs.begin(), chairs.end(), [](const QString &c) { return c.contains(QLatin1Char(',')); }))
        return SettingProblem::comma;
    if (codePointCount(chairs.join(QLatin1Char(','))) > 2000)
        return SettingProblem::tooLong;
    return std::nullopt;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    return a == b;
}

// Builders of the catalogue's rows.
using Read = std::function<QVariant(const ClinicSettings &)>;
using Write = std::function<ClinicSettings(const ClinicSettings &, const QVariant &)>;

SettingSpec textSpec(QString key, SettingSection section, SettingKind kind, int maxChars, std::optional<QString> card,
                     Read read, Write write)
{
    SettingSpec s;
    s.key = std::move(key);
    s.section = section;
    s.kind = kind;
    s.maxChars = maxChars;
    s.card = std::move(card);
    s.read = std::move(read);
    s.write = std::move(write);
    return s;
}

SettingSpec numberSpec(QString key, SettingSection section, SettingKind kind, qint64 min, qint64 max,
                       std::optional<QString> card, Read read, Write write)
{
    SettingSpec s;
    s.key = std::move(key);
    s.section = section;
    s.kind = kind;
    s.min = min;
    s.max = max;
    s.card = std::move(card);
    s.read = std::move(read);
    s.write = std::move(write);
    return s;
}

SettingSpec otherSpec(QString key, SettingSection section, SettingKind kind, QStringList options, Read read, Write write)
{
    SettingSpec s;
    s.key = std::move(key);
    s.section = section;
    s.kind = kind;
    s.options = std::move(options);
    s.read = std::move(read);
    s.write = std::move(write);
    return s;
}

// A text field of ClinicSettings written trimmed.
#define ORVIK_TRIMMED_TEXT(field, section, kind, chars, card)                                                          \
    textSpec(                                                                                                          \
        QStringLiteral(#field), SettingSection::section, SettingKind::kind, chars, card,                               \
        [](const ClinicSettings &s) { return QVariant(s.field); },                                                     \
        [](const ClinicSettings &s, const QVariant &v) {                                                               \
            ClinicSettings out = s;                                                                                    \
            out.field = textOf(QStringLiteral(#field), v).trimmed();                                                   \
            return out;                                                                                                \
        })

// An optional text field: trimmed, empty stores absent, absent reads as the empty text.
#define ORVIK_OPTIONAL_TEXT(field, section, kind, chars)                                                               \
    textSpec(                                                                                                          \
        QStringLiteral(#field), SettingSection::section, SettingKind::kind, chars, std::nullopt,                       \
        [](const ClinicSettings &s) { return QVariant(s.field.value_or(QString())); },                                 \
        [](const ClinicSettings &s, const QVariant &v) {                                                               \
            ClinicSettings out = s;                                                                                    \
            out.field = trimmedOrAbsent(QStringLiteral(#field), v);                                                    \
            return out;                                                                                                \
        })

// An integer field clamped to its bounds.
#define ORVIK_CLAMPED_INT(field, section, kind, lo, hi, card)                                                          \
    numberSpec(                                                                                                        \
        QStringLiteral(#field), SettingSection::section, SettingKind::kind, lo, hi, card,                              \
        [](const ClinicSettings &s) { return QVariant::fromValue<qint64>(s.field); },                                  \
        [](const ClinicSettings &s, const QVariant &v) {                                                               \
            ClinicSettings out = s;                                                                                    \
            out.field = static_cast<int>(std::clamp<qint64>(integerOf(QStringLiteral(#field), v), lo, hi));            \
            return out;                                                                                                \
        })

// An integer field that keeps an unchanged stored value even outside the bounds.
#define ORVIK_KEPT_OR_CLAMPED(field, upper)                                                                            \
    numberSpec(                                                                                                        \
        QStringLiteral(#field), SettingSection::reminders, SettingKind::integer, 1, upper, std::nullopt,               \
        [](const ClinicSettings &s) { return QVariant::fromValue<qint64>(s.field); },                                  \
        [](const ClinicSettings &s, const QVariant &v) {                                                               \
            ClinicSettings out = s;                                                                                    \
            out.field = static_cast<int>(keptOrClamped(s.field, integerOf(QStringLiteral(#field), v), upper));         \
            return out;                                                                                                \
        })

// A member of the reminder e-mail copy, written trimmed.
#define ORVIK_EMAIL_TEXT(key, member, kind, chars)                                                                     \
    textSpec(                                                                                                          \
        QStringLiteral(key), SettingSection::reminders, SettingKind::kind, chars, std::nullopt,                        \
        [](const ClinicSettings &s) { return QVariant(s.reminderEmail.member); },                                      \
        [](const ClinicSettings &s, const QVariant &v) {                                                               \
            ReminderEmailCopy::Changes change;                                                                         \
            change.member = textOf(QStringLiteral(key), v).trimmed();                                                  \
            return withEmailCopy(s, change);                                                                           \
        })

QList<SettingSpec> buildCatalogue()
{
    const std::optional<QString> letterhead = QStringLiteral("letterhead");
    const std::optional<QString> dayHours = QStringLiteral("dayHours");
    const std::optional<QString> noCard;

    QList<SettingSpec> all;
    all.append(ORVIK_TRIMMED_TEXT(clinicName, clinicIdentity, text, 200, letterhead));
    all.append(textSpec(
        QStringLiteral("clinicPhone"), SettingSection::clinicIdentity, SettingKind::text, 64, letterhead,
        [](const ClinicSettings &s) { return QVariant(s.clinicPhone); },
        [](const ClinicSettings &s, const QVariant &v) {
            ClinicSettings out = s;
            out.clinicPhone = storedPhone(textOf(QStringLiteral("clinicPhone"), v)).value_or(QString());
            return out;
        }));
    all.append(ORVIK_TRIMMED_TEXT(clinicAddress, clinicIdentity, multilineText, 1000, letterhead));
    all.append(ORVIK_TRIMMED_TEXT(doctorName, clinicIdentity, text, 200, noCard));
    {
        SettingSpec currency = ORVIK_TRIMMED_TEXT(currencySymbol, clinicIdentity, text, 16, noCard);
        currency.check = [](const QVariant &v) -> Problem {
            if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
                return SettingProblem::empty;
            return std::nullopt;
        };
        all.append(currency);
    }
    all.append(numberSpec(
        QStringLiteral("dailyProductionGoal"), SettingSection::clinicIdentity, SettingKind::integer, 0, goalMax, noCard,
        [](const ClinicSettings &s) { return QVariant::fromValue<qint64>(s.dailyProductionGoal); },
        [](const ClinicSettings &s, const QVariant &v) {
            ClinicSettings out = s;
            out.dailyProductionGoal =
                isAbsent(v) ? 0 : std::clamp<qint64>(integerOf(QStringLiteral("dailyProductionGoal"), v), 0, goalMax);
            return out;
        }));
    all.append(numberSpec(
        QStringLiteral("overdueBalanceDays"), SettingSection::clinicIdentity, SettingKind::integer, 1, 365, noCard,
        [](const ClinicSettings &s) { return QVariant::fromValue<qint64>(s.overdueBalanceDays); },
        [](const ClinicSettings &s, const QVariant &v) {
            ClinicSettings out = s;
            out.overdueBalanceDays = isAbsent(v)
                ? 60
                : static_cast<int>(std::clamp<qint64>(integerOf(QStringLiteral("overdueBalanceDays"), v), 1, 365));
            return out;
        }));
    {
        SettingSpec chairs = otherSpec(
            QStringLiteral("operatories"), SettingSection::schedule, SettingKind::tags, {},
            [](const ClinicSettings &s) { return QVariant(s.operatories); },
            [](const ClinicSettings &s, const QVariant &v) {
                ClinicSettings out = s;
                out.operatories = stringsOf(QStringLiteral("operatories"), v);
                return out;
            });
        chairs.check = chairsProblem;
        all.append(chairs);
    }
    {
        SettingSpec days = otherSpec(
            QStringLiteral("workingDays"), SettingSection::schedule, SettingKind::weekdays, {},
            [](const ClinicSettings &s) { return QVariant(toVariantList(s.workingDays)); },
            [](const ClinicSettings &s, const QVariant &v) {
                ClinicSettings out = s;
                out.workingDays = intsOf(QStringLiteral("workingDays"), v);
                std::sort(out.workingDays.begin(), out.workingDays.end());
                return out;
            });
        days.check = [](const QVariant &v) -> Problem {
            if (elementsOrEmpty(v).isEmpty())
                return SettingProblem::empty;
            return std::nullopt;
        };
        all.append(days);
    }
    all.append(ORVIK_CLAMPED_INT(dayStartHour, schedule, hour, 0, 23, dayHours));
    all.append(ORVIK_CLAMPED_INT(dayEndHour, schedule, hour, 1, 24, dayHours));
    all.append(ORVIK_CLAMPED_INT(breakStartHour, schedule, hour, 0, 23, dayHours));
    all.append(ORVIK_CLAMPED_INT(breakEndHour, schedule, hour, 0, 24, dayHours));
    all.append(ORVIK_TRIMMED_TEXT(workingHours, schedule, text, 1000, noCard));
    all.append(otherSpec(
        QStringLiteral("toothNumbering"), SettingSection::clinical, SettingKind::choice,
        {QStringLiteral("fdi"), QStringLiteral("universal")},
        [](const ClinicSettings &s) { return QVariant(s.toothNumbering); },
        [](const ClinicSettings &s, const QVariant &v) {
            ClinicSettings out = s;
            const bool universal = v.typeId() == QMetaType::QString && v.toString() == QLatin1String("universal");
            out.toothNumbering = universal ? QStringLiteral("universal") : QStringLiteral("fdi");
            return out;
        }));
    all.append(otherSpec(
        QStringLiteral("focusCategories"), SettingSection::clinical, SettingKind::multiChoice,
        SettingsSchema::focusCategoryOptions(),
        [](const ClinicSettings &s) { return QVariant(progressOf(s).focusCategories); },
        [](const ClinicSettings &s, const QVariant &v) {
            QStringList focus = stringsOf(QStringLiteral("focusCategories"), v);
            std::sort(focus.begin(), focus.end());
            return withProgress(s, {.focusCategories = focus});
        }));
    all.append(otherSpec(
        QStringLiteral("billsInsurance"), SettingSection::clinical, SettingKind::boolean, {},
        [](const ClinicSettings &s) { return QVariant(progressOf(s).billsInsurance); },
        [](const ClinicSettings &s, const QVariant &v) { return withProgress(s, {.billsInsurance = isExactlyTrue(v)}); }));
    all.append(ORVIK_KEPT_OR_CLAMPED(recallIntervalMonths, 120));
    all.append(ORVIK_KEPT_OR_CLAMPED(reminderLeadDays, 60));
    all.append(ORVIK_CLAMPED_INT(inactiveAfterMonths, reminders, integer, 0, 240, noCard));
    all.append(ORVIK_EMAIL_TEXT("emailGreeting", greeting, text, 200));
    all.append(ORVIK_EMAIL_TEXT("emailSignOff", signOff, text, 200));
    all.append(ORVIK_EMAIL_TEXT("emailFooterNote", footerNote, multilineText, 1000));
    all.append(ORVIK_EMAIL_TEXT("emailReplyTo", replyTo, text, 254));
    all.append(otherSpec(
        QStringLiteral("publicBookingEnabled"), SettingSection::booking, SettingKind::boolean, {},
        [](const ClinicSettings &s) { return QVariant(s.publicBookingEnabled); },
        [](const ClinicSettings &s, const QVariant &v) {
            ClinicSettings out = s;
            out.publicBookingEnabled = isExactlyTrue(v);
            return out;
        }));
    all.append(ORVIK_OPTIONAL_TEXT(publicBookingSlug, booking, text, 40));
    all.append(ORVIK_OPTIONAL_TEXT(brandColor, branding, text, 9));
    {
        SettingSpec locale = otherSpec(
            QStringLiteral("defaultLocale"), SettingSection::preferences, SettingKind::choice,
            {QStringLiteral("en"), QStringLiteral("fa")},
            [](const ClinicSettings &s) { return QVariant(s.defaultLocale.value_or(QString())); },
            [](const ClinicSettings &s, const QVariant &v) {
                ClinicSettings out = s;
                out.defaultLocale = trimmedOrAbsent(QStringLiteral("defaultLocale"), v);
                return out;
            });
        all.append(locale);
    }
    all.append(ORVIK_OPTIONAL_TEXT(defaultTimezone, clinicIdentity, timezone, 64));
    all.append(otherSpec(
        QStringLiteral("mutedAlertKinds"), SettingSection::alerts, SettingKind::multiChoice,
        SettingsSchema::alertKindOptions(),
        // Edited as the kinds that stay on, stored as the muted ones.
        [](const ClinicSettings &s) {
            QStringList on;
            for (const QString &kind : SettingsSchema::alertKindOptions()) {
                if (!s.mutedAlertKinds.contains(kind))
                    on.append(kind);
            }
            return QVariant(on);
        },
        [](const ClinicSettings &s, const QVariant &v) {
            const QStringList keepOnList = stringsOf(QStringLiteral("mutedAlertKinds"), v);
            const QSet<QString> keepOn(keepOnList.begin(), keepOnList.end());
            const QStringList &catalogue = SettingsSchema::alertKindOptions();
            QStringList muted;
            for (const QString &stored : s.mutedAlertKinds) {
                if (!catalogue.contains(stored))
                    muted.append(stored); // a kind this build does not know stays as stored
            }
            for (const QString &kind : catalogue) {
                if (!keepOn.contains(kind))
                    muted.append(kind);
            }
            std::sort(muted.begin(), muted.end());
            ClinicSettings out = s;
            out.mutedAlertKinds = muted;
            return out;
        }));
    return all;
}

#undef ORVIK_TRIMMED_TEXT
#undef ORVIK_OPTIONAL_TEXT
#undef ORVIK_CLAMPED_INT
#undef ORVIK_KEPT_OR_CLAMPED
#undef ORVIK_EMAIL_TEXT

} // namespace

std::optional<SettingProblem> SettingSpec::problemFor(const QVariant &value) const
{
    if (maxChars && longerThan(value, *maxChars))
        return SettingProblem::tooLong;
    return check ? check(value) : std::nullopt;
}

const QStringList &SettingsSchema::focusCategoryOptions()
{
    // The clinical sections of the procedure catalogue, restorative to cosmetic: a clinic's focus
    // preselects them in the procedure picker.
    static const QStringList options = [] {
        QStringList names;
        for (const ProcedureCategory c : procedureCategories())
            if (c >= ProcedureCategory::restorative && c <= ProcedureCategory::cosmetic)
                names.append(procedureCategoryName(c));
        return names;
    }();
    return options;
}

const QStringList &SettingsSchema::alertKindOptions()
{
    static const QStringList options = [] {
        QStringList codes;
        for (const AlertSpec &spec : AlertCatalog::all())
            codes << spec.code;
        return codes;
    }();
    return options;
}

const QList<SettingSpec> &SettingsSchema::all()
{
    static const QList<SettingSpec> catalogue = buildCatalogue();
    return catalogue;
}

const QMap<QString, QString> &SettingsSchema::handMadeKeys()
{
    static const QMap<QString, QString> keys{
        {QStringLiteral("publicBookingEnabled"),
         QStringLiteral("the switch reveals the slug field, so the pair is one card")},
        {QStringLiteral("publicBookingSlug"),
         QStringLiteral(
             "not a plain string: validated against BookingLink.slugPattern, checked for global uniqueness "
             "over the network before save, and previewed as a live shareable link with the QR/poster action")},
        {QStringLiteral("brandColor"),
         QStringLiteral("a colour picked from a swatch grid, shown on the card that also uploads the logo")},
        {QStringLiteral("defaultLocale"),
         QStringLiteral("lives in the white-label card beside the brand colour and the logo, because the three are one "
                        "decision about how the clinic looks")},
    };
    return keys;
}

const QList<SettingSpec> &SettingsSchema::generated()
{
    static const QList<SettingSpec> specs = [] {
        QList<SettingSpec> out;
        for (int section = 0; section <= static_cast<int>(SettingSection::dataAndAccount); ++section) {
            for (const SettingSpec &spec : all()) {
                if (static_cast<int>(spec.section) == section && !handMadeKeys().contains(spec.key))
                    out.append(spec);
            }
        }
        return out;
    }();
    return specs;
}

const QList<QList<SettingSpec>> &SettingsSchema::generatedCards()
{
    static const QList<QList<SettingSpec>> cards = [] {
        QList<QList<SettingSpec>> out;
        QMap<QString, qsizetype> cardIndex;
        for (const SettingSpec &spec : generated()) {
            if (!spec.card) {
                out.append({spec});
            } else if (cardIndex.contains(*spec.card)) {
                out[cardIndex.value(*spec.card)].append(spec);
            } else {
                cardIndex.insert(*spec.card, out.size());
                out.append({spec});
            }
        }
        return out;
    }();
    return cards;
}

const SettingSpec &SettingsSchema::byKey(const QString &key)
{
    const QList<SettingSpec> &specs = all();
    const auto it = std::find_if(specs.begin(), specs.end(), [&](const SettingSpec &s) { return s.key == key; });
    if (it == specs.end()) {
        throw SettingArgumentError(QStringLiteral("No setting declared for \"") + key
                                   + QStringLiteral("\" \u2014 add it to SettingsSchema.all"));
    }
    return *it;
}

ClinicSettings SettingsSchema::put(const ClinicSettings &settings, const QString &key, const QVariant &value)
{
    return byKey(key).write(settings, value);
}

QList<std::pair<QString, SettingProblem>> SettingsSchema::problems(const ClinicSettings &settings,
                                                                   const std::optional<ClinicSettings> &previous)
{
    QList<std::pair<QString, SettingProblem>> out;
    for (const SettingSpec &spec : all()) {
        const QVariant value = spec.read(settings);
        if (previous && sameValue(spec.read(*previous), value))
            continue;
        if (const auto problem = spec.problemFor(value))
            out.append({spec.key, *problem});
    }
    return out;
}

ClinicSettings SettingsSchema::normalize(const ClinicSettings &settings)
{
    ClinicSettings out = settings;
    const auto [start, end] = normalizeDayWindow(settings.dayStartHour, settings.dayEndHour);
    out.dayStartHour = start;
    out.dayEndHour = end;
    const bool breakFits = start <= settings.breakStartHour && settings.breakStartHour < settings.breakEndHour
        && settings.breakEndHour <= end;
    out.breakStartHour = breakFits ? settings.breakStartHour : 0;
    out.breakEndHour = breakFits ? settings.breakEndHour : 0;
    return out;
}

std::optional<DayHoursProblem> SettingsSchema::dayHoursProblem(const ClinicSettings &settings)
{
    const ClinicSettings n = normalize(settings);
    if (n.dayStartHour != settings.dayStartHour || n.dayEndHour != settings.dayEndHour)
        return DayHoursProblem::closesBeforeOpening;
    if (n.breakStartHour == settings.breakStartHour && n.breakEndHour == settings.breakEndHour)
        return std::nullopt;
    const bool bothSet = settings.breakStartHour != 0 && settings.breakEndHour != 0;
    const bool bothZero = settings.breakStartHour == 0 && settings.breakEndHour == 0;
    if ((bothSet || bothZero) && settings.breakStartHour < settings.breakEndHour)
        return DayHoursProblem::breakOutsideDay;
    return DayHoursProblem::breakIncomplete;
}

} // namespace orvik
