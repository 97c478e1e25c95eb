#include "domain/use_cases/front_desk/patient_import.h"

#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/jalali.h"
#include "domain/entities/patient_sex.h"
#include "domain/use_cases/front_desk/patient_dedup.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <utility>

namespace orvik {

namespace {

using Field = PatientImportField;

// The header words of each field, in the order the fields claim columns.
const QList<std::pair<Field, QStringList>> &headerWords()
{
    static const QList<std::pair<Field, QStringList>> words{
        {Field::firstName,
         {"firstname", "first", "givenname", "given", "forename", "fname", "نام", "نامکوچک"}},
        {Field::lastName,
         {"lastname", "last", "surname", "familyname", "family", "lname", "نامخانوادگی", "فامیل",
          "فامیلی"}},
        {Field::dateOfBirth,
         {"dateofbirth", "dob", "birthdate", "birthday", "born", "birth", "تاریختولد", "تولد"}},
        {Field::sex, {"sex", "gender", "جنسیت", "جنس"}},
        {Field::phone,
         {"phone", "phonenumber", "mobile", "cell", "cellphone", "tel", "telephone", "contact", "تلفن",
          "موبایل", "همراه", "شماره", "شمارهتماس"}},
        {Field::email, {"email", "emailaddress", "mail", "ایمیل", "پستالکترونیک"}},
        {Field::emergencyPhone,
         {"emergencyphone", "emergencycontact", "emergencycontactphone", "emergencynumber", "nextofkin",
          "nextofkinphone", "secondphone", "alternatephone", "contact2", "تلفنضروری", "تماساضطراری",
          "شمارهاضطراری", "همراهدوم", "تلفندوم"}},
        {Field::nationalId,
         {"nationalid", "nationalcode", "ssn", "idnumber", "id", "insuranceid", "کدملی", "شمارهملی",
          "شناسه"}},
        {Field::preferredName, {"preferredname", "nickname", "knownas", "goesby", "نامترجیحی", "لقب"}},
        {Field::referralSource,
         {"referralsource", "referral", "referredby", "source", "howdidyouhear", "معرف", "منبعمعرفی"}},
        {Field::notes,
         {"notes", "note", "medicalhistory", "history", "comments", "remarks", "یادداشت", "توضیحات",
          "سابقهپزشکی", "سابقه"}},
    };
    return words;
}

// Lower-cased, Arabic yeh and kaf as the Persian letters, and only Latin digits and letters and the Arabic
// block kept (blanks, punctuation and the zero-width non-joiner go).
QString headerKey(const QString &header)
{
    QString out;
    for (QChar c : header.toLower()) {
        if (c == QChar(0x064A))
            c = QChar(0x06CC);
        else if (c == QChar(0x0643))
            c = QChar(0x06A9);
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 0x0600 && u <= 0x06FF))
            out += c;
    }
    return out;
}

std::optional<std::array<int, 3>> slashParts(const QString &cell)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,4})[/\\-.](\\d{1,2})[/\\-.](\\d{1,4})$"));
    const QRegularExpressionMatch m = pattern.match(latinDigits(cell).trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return std::array<int, 3>{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

int expandTwoDigitYear(int year, int currentYear)
{
    if (year > 99)
        return year;
    int out = currentYear / 100 * 100 + year;
    if (out > currentYear)
        out -= 100;
    return out;
}

std::optional<QDate> build(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    QDate date;
    if (year >= 1200 && year <= 1500)
        date = fromJalali(year, month, day);
    else if (year >= 1800 && year <= 2200)
        date = QDate(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> presentOrNone(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

int countOf(const QList<PatientImportDraft> &drafts, PatientImportOutcome outcome)
{
    return int(std::count_if(drafts.cbegin(), drafts.cend(),
                             [outcome](const PatientImportDraft &d) { return d.outcome == outcome; }));
}

std::optional<QDateTime> atMidnight(const std::optional<QDate> &date)
{
    if (!date)
        return std::nullopt;
    return QDateTime(*date, QTime(0, 0));
}

} // namespace

QList<PatientImportDraft> PatientImportPlan::ready() const
{
    QList<PatientImportDraft> out;
    for (const PatientImportDraft &d : drafts)
        if (d.outcome == PatientImportOutcome::ready)
            out << d;
    return out;
}

int PatientImportPlan::readyCount() const
{
    return countOf(drafts, PatientImportOutcome::ready);
}

int PatientImportPlan::invalidCount() const
{
    return countOf(drafts, PatientImportOutcome::invalid);
}

int PatientImportPlan::duplicateCount() const
{
    return countOf(drafts, PatientImportOutcome::duplicate);
}

PatientImportMapping guessColumnMapping(const QStringList &headers)
{
    QStringList keys;
    for (const QString &h : headers)
        keys << headerKey(h);
    PatientImportMapping mapping;
    QList<bool> claimed(keys.size(), false);
    const auto pass = [&](auto fits) {
        for (const auto &[field, words] : headerWords()) {
            if (mapping.contains(field))
                continue;
            for (int col = 0; col < keys.size(); ++col) {
                if (claimed[col] || keys[col].isEmpty())
                    continue;
                if (std::any_of(words.cbegin(), words.cend(), [&](const QString &w) { return fits(keys[col], w); })) {
                    mapping.insert(field, col);
                    claimed[col] = true;
                    break;
                }
            }
        }
    };
    pass([](const QString &key, const QString &word) { return key == word; });
    pass([](const QString &key, const QString &word) { return key.contains(word); });
    return mapping;
}

ImportDateOrder detectDateOrder(const QStringList &samples)
{
    int firstAbove = 0;
    int secondAbove = 0;
    for (const QString &s : samples) {
        if (const auto parts = slashParts(s)) {
            firstAbove += (*parts)[0] > 12;
            secondAbove += (*parts)[1] > 12;
        }
    }
    return secondAbove > firstAbove ? ImportDateOrder::monthFirst : ImportDateOrder::dayFirst;
}

std::optional<QDate> parseImportDate(const QString &cell, ImportDateOrder order, const Clock &clock)
{
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    const QString t = latinDigits(cell).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (const QRegularExpressionMatch m = yearFirst.match(t); m.hasMatch())
        return build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const auto parts = slashParts(t);
    if (!parts)
        return std::nullopt;
    const auto [a, b, c] = *parts;
    if (a > 31)
        return build(a, b, c);
    const int year = expandTwoDigitYear(c, clock.now().toLocalTime().date().year());
    return order == ImportDateOrder::dayFirst ? build(year, b, a) : build(year, a, b);
}

PatientImportPlan buildPatientImportPlan(ImportDateOrder order, const QList<Patient> &patientsOnFile,
                                         const PatientImportMapping &mapping, const QList<QStringList> &rows,
                                         const Clock &clock)
{
    const QDate today = clock.now().toLocalTime().date();
    const QDate earliest = earliestPlausibleDob(today);
    PatientImportPlan plan;
    QList<DedupKeys> onFile;
    onFile.reserve(patientsOnFile.size());
    for (const Patient &p : patientsOnFile)
        onFile << PatientDedup::keysOf(p);
    QList<DedupKeys> provisional; // the earlier ready rows of this file
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList &row = rows[i];
        const auto cell = [&](Field field) {
            const int col = mapping.value(field, -1);
            return col >= 0 && col < row.size() ? row[col].trimmed() : QString();
        };
        PatientImportDraft d;
        d.rowNumber = i + 2;
        d.firstName = cell(Field::firstName);
        d.lastName = cell(Field::lastName);

        const QString dobCell = cell(Field::dateOfBirth);
        const std::optional<QDate> parsed = parseImportDate(dobCell, order, clock);
        // too old to be a real birth date: imported without one
        const std::optional<QDate> dob = parsed && *parsed >= earliest ? parsed : std::nullopt;
        if (d.firstName.isEmpty())
            d.problem = PatientImportProblem::missingFirstName;
        else if (d.lastName.isEmpty())
            d.problem = PatientImportProblem::missingLastName;
        else if ((!dobCell.isEmpty() && !parsed) || (dob && !isPlausibleDob(*dob, today)))
            d.problem = PatientImportProblem::badDate;
        if (d.problem) {
            d.outcome = PatientImportOutcome::invalid;
            plan.drafts << d;
            continue;
        }

        d.dateOfBirth = dob;
        d.phone = presentOrNone(latinDigits(cell(Field::phone)).trimmed());
        d.email = presentOrNone(cell(Field::email));
        DedupCandidate candidate;
        candidate.firstName = d.firstName;
        candidate.lastName = d.lastName;
        candidate.dateOfBirth = atMidnight(dob);
        candidate.email = d.email;
        candidate.nationalId = presentOrNone(cell(Field::nationalId));
        candidate.phone = d.phone;
        const DedupKeys keys = PatientDedup::keysOf(candidate);
        const auto matches = [&keys](const DedupKeys &other) { return PatientDedup::isLikelyMatch(other, keys); };
        const auto found = std::find_if(onFile.cbegin(), onFile.cend(), matches);
        if (found != onFile.cend())
            d.duplicateOf = patientsOnFile[found - onFile.cbegin()];
        const bool duplicate =
            d.duplicateOf || std::any_of(provisional.cbegin(), provisional.cend(), matches);

        d.sex = PatientSex::normalize(latinDigits(cell(Field::sex)));
        d.emergencyPhone = presentOrNone(latinDigits(cell(Field::emergencyPhone)).trimmed());
        d.nationalId = presentOrNone(latinDigits(cell(Field::nationalId)).trimmed());
        d.preferredName = presentOrNone(cell(Field::preferredName));
        d.referralSource = presentOrNone(cell(Field::referralSource));
        d.notes = presentOrNone(cell(Field::notes));
        d.outcome = duplicate ? PatientImportOutcome::duplicate : PatientImportOutcome::ready;
        plan.drafts << d;

        if (!duplicate) {
            Patient p;
            p.id = QStringLiteral("pending-") + QString::number(d.rowNumber);
            p.status = QStringLiteral("active");
            p.firstName = d.firstName;
            p.lastName = d.lastName;
            p.dateOfBirth = atMidnight(d.dateOfBirth);
            p.sex = d.sex;
            p.phoneNumber = d.phone;
            p.email = d.email;
            p.medicalHistoryNotes = d.notes;
            p.nationalId = d.nationalId;
            p.preferredName = d.preferredName;
            p.referralSource = d.referralSource;
            p.emergencyContactPhone = d.emergencyPhone;
            provisional << PatientDedup::keysOf(p);
        }
    }
    return plan;
}

} // namespace orvik
