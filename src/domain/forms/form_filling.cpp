#include "domain/forms/form_filling.h"

#include "core/utils/app_date.h"
#include "domain/forms/form_answer_format.h"
#include "domain/forms/form_library.h"

#include <QHash>

#include <algorithm>

namespace orvik {

namespace {

std::optional<QString> filled(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// A missing time sorts before any time.
int compareStamps(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    const bool hasA = a && a->isValid();
    const bool hasB = b && b->isValid();
    if (!hasA || !hasB)
        return int(hasA) - int(hasB);
    if (*a == *b)
        return 0;
    return *a < *b ? -1 : 1;
}

bool newer(const FormTemplate &candidate, const FormTemplate &held)
{
    if (const int byUpdate = compareStamps(candidate.updatedAt, held.updatedAt))
        return byUpdate > 0;
    if (const int byCreation = compareStamps(candidate.createdAt, held.createdAt))
        return byCreation > 0;
    return candidate.id > held.id;
}

bool showsTextOnly(FormFieldType type)
{
    return type == FormFieldType::section || type == FormFieldType::statement;
}

bool isBlankText(const json::Value &value)
{
    return value.isString() && value.toString().trimmed().isEmpty();
}

} // namespace

std::optional<QString> FormPrefillSource::fullName() const
{
    const QString name = (firstName.value_or(QString()) + QLatin1Char(' ') + lastName.value_or(QString())).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

const QStringList &FormPrefillSource::keys()
{
    static const QStringList list{
        QStringLiteral("patient.fullName"),    QStringLiteral("patient.firstName"), QStringLiteral("patient.lastName"),
        QStringLiteral("patient.dateOfBirth"), QStringLiteral("patient.phone"),     QStringLiteral("patient.email"),
        QStringLiteral("patient.nationalId"),  QStringLiteral("patient.sex"),       QStringLiteral("patient.referralSource"),
        QStringLiteral("clinic.name"),         QStringLiteral("date.today"),
    };
    return list;
}

std::optional<QString> FormPrefillSource::resolve(const QString &key) const
{
    const QStringList &k = keys();
    switch (k.indexOf(key)) {
    case 0:
        return fullName();
    case 1:
        return filled(firstName);
    case 2:
        return filled(lastName);
    case 3:
        if (dateOfBirth && dateOfBirth->isValid())
            return formatIsoDate(*dateOfBirth);
        return std::nullopt;
    case 4:
        return filled(phone);
    case 5:
        return filled(email);
    case 6:
        return filled(nationalId);
    case 7:
        return filled(sex);
    case 8:
        return filled(referralSource);
    case 9:
        return filled(clinicName);
    case 10:
        if (today.isValid())
            return formatIsoDate(today);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

QList<FormTemplate> resolveTemplates(const QList<FormTemplate> &overrides, bool includeInactive)
{
    QHash<QString, FormTemplate> held;
    QStringList heldOrder;
    for (const FormTemplate &t : overrides) {
        const auto it = held.find(t.code);
        if (it == held.end()) {
            held.insert(t.code, t);
            heldOrder.append(t.code);
        } else if (newer(t, *it)) {
            *it = t;
        }
    }

    QList<FormTemplate> result;
    const QList<FormTemplate> &library = FormLibrary::templates();
    for (int i = 0; i < library.size(); ++i) {
        FormTemplate chosen = held.value(library[i].code, library[i]);
        chosen.sortOrder = i;
        if (chosen.active || includeInactive)
            result.append(chosen);
    }

    QList<FormTemplate> custom;
    for (const QString &code : heldOrder) {
        if (FormLibrary::codes().contains(code))
            continue;
        const FormTemplate &t = held[code];
        if (t.active || includeInactive)
            custom.append(t);
    }
    std::stable_sort(custom.begin(), custom.end(), [](const FormTemplate &a, const FormTemplate &b) {
        if (a.sortOrder != b.sortOrder)
            return a.sortOrder < b.sortOrder;
        return a.titleEn < b.titleEn;
    });
    return result + custom;
}

std::optional<QString> canonicalOptionValue(const FormFieldDef &field, const QString &text)
{
    const QString trimmed = text.trimmed();
    const QString lower = trimmed.toLower();
    if (lower.isEmpty())
        return std::nullopt;
    for (const FormFieldOption &o : field.options) {
        if (o.value.toLower() == lower || o.labelEn.trimmed().toLower() == lower || o.labelFa.trimmed() == trimmed)
            return o.value;
    }
    return std::nullopt;
}

FormAnswers prefillAnswers(const QList<FormFieldDef> &fields, const FormPrefillSource &source)
{
    FormAnswers answers;
    for (const FormFieldDef &field : fields) {
        if (showsTextOnly(field.type) || field.prefill.isEmpty())
            continue;
        const std::optional<QString> value = source.resolve(field.prefill);
        if (!value)
            continue;
        if (field.type == FormFieldType::choice || field.type == FormFieldType::multiChoice) {
            const std::optional<QString> option = canonicalOptionValue(field, *value);
            if (!option)
                continue;
            if (field.type == FormFieldType::choice)
                answers.insert(field.key, *option);
            else
                answers.insert(field.key, json::Array{json::Value(*option)});
            continue;
        }
        answers.insert(field.key, *value);
    }
    return answers;
}

int ageOn(const QDate &dateOfBirth, const QDate &day)
{
    return ageInYears(dateOfBirth, day);
}

QPair<std::optional<QString>, FormSignerRelation> defaultSigner(const FormPrefillSource &source)
{
    if (!source.dateOfBirth || !source.dateOfBirth->isValid()
        || ageOn(source.dateOfBirth->date(), source.today.date()) > 17)
        return {source.fullName(), FormSignerRelation::self};
    return {std::nullopt, FormSignerRelation::parent};
}

bool isAnswered(const FormFieldDef &field, const json::Value &value)
{
    if (showsTextOnly(field.type))
        return true;
    if (value.isNull())
        return false;
    switch (field.type) {
    case FormFieldType::number:
        return value.isNumber() || (value.isString() && !isBlankText(value));
    case FormFieldType::yesNo:
        return value.isBool();
    case FormFieldType::multiChoice:
        return value.isArray() && !value.toArray().isEmpty();
    case FormFieldType::acknowledge:
        return value.isBool() && value.toBool();
    default:
        return !isBlankText(value);
    }
}

bool gatesCompletion(const FormFieldDef &field)
{
    return field.required && !showsTextOnly(field.type);
}

QList<FormFieldDef> missingRequired(const QList<FormFieldDef> &fields, const FormAnswers &answers)
{
    QList<FormFieldDef> missing;
    for (const FormFieldDef &field : fields) {
        if (gatesCompletion(field) && !isAnswered(field, answers.value(field.key)))
            missing.append(field);
    }
    return missing;
}

double completionRatio(const QList<FormFieldDef> &fields, const FormAnswers &answers)
{
    int questions = 0;
    int answered = 0;
    for (const FormFieldDef &field : fields) {
        if (showsTextOnly(field.type))
            continue;
        ++questions;
        if (isAnswered(field, answers.value(field.key)))
            ++answered;
    }
    return questions == 0 ? 1.0 : double(answered) / questions;
}

bool hasSigner(const FormSubmission &submission)
{
    return submission.signerName && !submission.signerName->trimmed().isEmpty() && submission.signerRelation;
}

DraftRefresh refreshDraft(const FormSubmission &submission, const std::optional<FormTemplate> &current)
{
    if (submission.isCompleted() || !current)
        return {submission, false};
    const FormTemplate &tmpl = *current;
    const bool fieldsChanged = encodeFormFields(submission.fields) != encodeFormFields(tmpl.fields);
    const bool headerChanged = submission.titleEn != tmpl.titleEn || submission.titleFa != tmpl.titleFa
        || submission.category != tmpl.category || submission.requiresSignature != tmpl.requiresSignature
        || submission.templateId != tmpl.id;
    if (!fieldsChanged && !headerChanged)
        return {submission, false};
    if (!fieldsChanged)
        return {submission.rebasedOn(tmpl, submission.answers), false};

    QHash<QString, FormFieldType> oldTypes;
    for (const FormFieldDef &f : submission.fields)
        oldTypes.insert(f.key, f.type);

    FormAnswers answers;
    for (const FormFieldDef &field : tmpl.fields) {
        if (showsTextOnly(field.type) || field.type == FormFieldType::acknowledge)
            continue;
        const auto type = oldTypes.constFind(field.key);
        if (type == oldTypes.constEnd() || *type != field.type)
            continue;
        const json::Value &old = submission.answers.value(field.key);
        if (old.isNull())
            continue;
        if (field.type == FormFieldType::choice) {
            const QString value = old.textForm();
            const bool offered = std::any_of(field.options.begin(), field.options.end(),
                                             [&](const FormFieldOption &o) { return o.value == value; });
            if (offered)
                answers.insert(field.key, old);
        } else if (field.type == FormFieldType::multiChoice) {
            if (!old.isArray())
                continue;
            QStringList chosen;
            for (const json::Value &v : old.toArray())
                chosen.append(v.textForm());
            json::Array kept;
            for (const FormFieldOption &o : field.options) {
                if (chosen.contains(o.value))
                    kept.append(o.value);
            }
            if (!kept.isEmpty())
                answers.insert(field.key, kept);
        } else {
            answers.insert(field.key, old);
        }
    }
    return {submission.rebasedOn(tmpl, answers), true};
}

std::optional<FormSubmission> latestDraftFor(const QString &templateCode, const QList<FormSubmission> &submissions)
{
    std::optional<FormSubmission> latest;
    for (const FormSubmission &s : submissions) {
        if (s.status == QLatin1String("completed") || s.templateCode != templateCode)
            continue;
        if (!latest || s.createdAt > latest->createdAt)
            latest = s;
    }
    return latest;
}

QList<FormTemplate> outstandingRecommended(const QList<FormTemplate> &templates,
                                           const QList<FormSubmission> &submissions, const QSet<QString> &covered)
{
    QSet<QString> done = covered;
    for (const FormSubmission &s : submissions) {
        if (s.status == QLatin1String("completed"))
            done.insert(s.templateCode);
    }
    QList<FormTemplate> outstanding;
    for (const FormTemplate &t : templates) {
        if (t.recommended && !done.contains(t.code))
            outstanding.append(t);
    }
    return outstanding;
}

QSet<QString> formCodesCoveredByOlderPaperwork(const QList<Consent> &consents, const QList<IntakeForm> &intakes)
{
    QSet<QString> covered;
    for (const Consent &c : consents) {
        if (!c.isSigned())
            continue;
        if (c.type == ConsentType::financial)
            covered.insert(QStringLiteral("financial_agreement"));
        else if (c.type == ConsentType::privacy)
            covered.insert(QStringLiteral("privacy_notice"));
    }
    for (const IntakeForm &i : intakes) {
        if (i.status == QLatin1String("completed"))
            covered.insert(QStringLiteral("health_history_update"));
    }
    return covered;
}

QList<QPair<FormCategory, QList<FormTemplate>>> groupByCategory(const QList<FormTemplate> &templates)
{
    QList<QPair<FormCategory, QList<FormTemplate>>> groups;
    for (const FormTemplate &t : templates) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == t.category; });
        if (it == groups.end())
            groups.append({t.category, {t}});
        else
            it->second.append(t);
    }
    return groups;
}

QPair<QString, QString> bothLanguages(const QString &en, const QString &fa)
{
    const QString e = en.trimmed();
    const QString f = fa.trimmed();
    return {e.isEmpty() ? f : e, f.isEmpty() ? e : f};
}

IntakeForm intakeFormFromPending(const PendingIntake &pending, const QString &id, const QDateTime &now)
{
    IntakeForm form;
    form.id = id;
    form.patientId = pending.patientId;
    form.chiefComplaint = pending.chiefComplaint;
    form.conditions = pending.conditions;
    form.medications = pending.medications;
    form.allergies = pending.allergies;
    form.isSmoker = pending.isSmoker.value_or(false);
    form.isPregnant = pending.isPregnant.value_or(false);
    form.notes = pending.notes;
    form.status = QStringLiteral("completed");
    form.createdAt = now;
    return form;
}

} // namespace orvik
