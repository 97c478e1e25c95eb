#include "data/documents/clinical_pdf_frame.h"

#include "core/utils/digits.h"
#include "data/local/config/clinic_config.h"
#include "domain/use_cases/case_acceptance.h"
#include "domain/use_cases/treatment_plan_visits.h"

namespace orvik {

using namespace pdf;

namespace {

struct PlanLabels {
    QString title, status, today, after, visit, subtotal, total, procedure, tooth, fee, decision, planned, inProgress,
        completed, accepted, declined, undecided, estimatesNote, payerHeading, aloneNote, insurerShare, patientShare,
        ceiling;
    QString claimed(int n) const;
    bool fa = false;

    static PlanLabels of(bool fa)
    {
        PlanLabels l;
        l.fa = fa;
        if (fa) {
            l.title = QStringLiteral("طرح درمان");
            l.status = QStringLiteral("وضعیت");
            l.today = QStringLiteral("نمای امروز");
            l.after = QStringLiteral("پس از درمان");
            l.visit = QStringLiteral("ویزیت ");
            l.subtotal = QStringLiteral("جمع جزئی");
            l.total = QStringLiteral("جمع کل");
            l.procedure = QStringLiteral("خدمت");
            l.tooth = QStringLiteral("دندان");
            l.fee = QStringLiteral("هزینه");
            l.decision = QStringLiteral("تصمیم");
            l.planned = QStringLiteral("برنامه\u200Cریزی\u200Cشده");
            l.inProgress = QStringLiteral("در حال انجام");
            l.completed = QStringLiteral("انجام\u200Cشده");
            l.accepted = QStringLiteral("پذیرفته\u200Cشده");
            l.declined = QStringLiteral("ردشده");
            l.undecided = QStringLiteral("بدون تصمیم");
            l.estimatesNote = QStringLiteral("برای درمان\u200Cهایی که هنوز انجام نشده\u200Cاند");
            l.payerHeading = QStringLiteral("برآورد بیمه — ");
            l.aloneNote = QStringLiteral("اگر فقط از همین بیمه\u200Cگر مطالبه شود");
            l.insurerShare = QStringLiteral("سهم بیمه\u200Cگر");
            l.patientShare = QStringLiteral("سهم بیمار");
            l.ceiling = QStringLiteral("سقف تعهد سالانه پر شده — مازاد بر عهدهٔ بیمار است.");
        } else {
            l.title = QStringLiteral("Treatment Plan");
            l.status = QStringLiteral("Status");
            l.today = QStringLiteral("Today");
            l.after = QStringLiteral("After treatment");
            l.visit = QStringLiteral("Visit ");
            l.subtotal = QStringLiteral("Subtotal");
            l.total = QStringLiteral("Total");
            l.procedure = QStringLiteral("Procedure");
            l.tooth = QStringLiteral("Tooth");
            l.fee = QStringLiteral("Fee");
            l.decision = QStringLiteral("Decision");
            l.planned = QStringLiteral("Planned");
            l.inProgress = QStringLiteral("In progress");
            l.completed = QStringLiteral("Completed");
            l.accepted = QStringLiteral("Accepted");
            l.declined = QStringLiteral("Declined");
            l.undecided = QStringLiteral("Undecided");
            l.estimatesNote = QStringLiteral("For the treatment still to do");
            l.payerHeading = QStringLiteral("Insurance estimate — ");
            l.aloneNote = QStringLiteral("If billed to this insurer alone");
            l.insurerShare = QStringLiteral("Insurer share");
            l.patientShare = QStringLiteral("Patient share");
            l.ceiling = QStringLiteral("Annual ceiling reached — the excess is the patient's.");
        }
        return l;
    }
};

QString PlanLabels::claimed(int n) const
{
    if (fa)
        return faDigits(QString::number(n))
            + QStringLiteral(" خدمت از این طرح پیش\u200Cتر در مطالبهٔ بیمه از همین بیمه\u200Cگر آمده و در این برآورد "
                             "حساب نشده است.");
    if (n == 1)
        return QStringLiteral("1 line is already on a claim to this insurer and is not in this estimate.");
    return QString::number(n)
        + QStringLiteral(" lines are already on a claim to this insurer and are not in this estimate.");
}

ElementPtr atEnd(const QString &content, TextStyle style = {})
{
    return text(content, style, Align::end);
}

ElementPtr picture(const QByteArray &bytes, const QString &caption)
{
    TextStyle small;
    small.size = 8;
    return column({image(bytes, std::nullopt, 150), vspace(3), text(caption, small, Align::center)});
}

} // namespace

QStringList ClinicalPdf::planItemHeaders(bool fa)
{
    const PlanLabels l = PlanLabels::of(fa);
    const std::vector<QString> headers{l.procedure, l.tooth, l.fee, clinical_pdf::Labels::of(fa).status, l.decision};
    const auto laid = clinical_pdf::laidOut(headers, fa);
    return QStringList(laid.begin(), laid.end());
}

QList<QStringList> ClinicalPdf::planItemRows(const QList<TreatmentPlanItem> &items, bool fa) const
{
    const PlanLabels l = PlanLabels::of(fa);
    const ClinicConfig &config = letterhead_.config();
    QList<QStringList> rows;
    for (const TreatmentPlanItem &item : items) {
        const QString fallback = item.description.isEmpty() ? item.procedureCode : item.description;
        QString status = item.status;
        if (status == PlanLineStatus::planned)
            status = l.planned;
        else if (status == PlanLineStatus::inProgress)
            status = l.inProgress;
        else if (status == PlanLineStatus::completed)
            status = l.completed;
        const QString acceptance = resolveItemAcceptance(item);
        const QString decision = acceptance == PlanItemAcceptance::accepted ? l.accepted
            : acceptance == PlanItemAcceptance::declined                    ? l.declined
                                                                            : l.undecided;
        const std::vector<QString> cells{config.procedureCatalog.displayName(item.procedureCode, fa, fallback),
                                         item.toothNumber ? toothLabel(*item.toothNumber, config.toothNumbering, fa)
                                                          : QStringLiteral("—"),
                                         config.money(fa, item.fee), status, decision};
        const auto laid = clinical_pdf::laidOut(cells, fa);
        rows.append(QStringList(laid.begin(), laid.end()));
    }
    return rows;
}

QString ClinicalPdf::labelledAmount(const QString &label, bool fa, double amount) const
{
    return label + QStringLiteral(": ") + pdfMoney(letterhead_.config(), fa, amount);
}

QCoro::Task<Document> ClinicalPdf::buildTreatmentPlanDocument(TreatmentPlanInput input)
{
    auto fetching = letterhead_.documentLogoBytes();
    const std::optional<QByteArray> logo = co_await std::move(fetching);
    const bool fa = input.fa;
    const PlanLabels l = PlanLabels::of(fa);
    const auto labels = clinical_pdf::Labels::of(fa);
    TextStyle bold;
    bold.bold = true;

    Section section = clinical_pdf::page(fa);
    Elements &content = section.content;
    content.push_back(_header(input.clinicName, l.title, input.patientName, fa, labels, logo));
    content.push_back(text(l.status + QStringLiteral(": ") + clinical_pdf::planStatusName(input.plan.status, fa)));
    content.push_back(vspace(12));

    if (input.todayPicture || input.afterPicture) {
        Elements pair;
        if (input.todayPicture)
            pair.push_back(expanded(picture(*input.todayPicture, l.today)));
        if (input.todayPicture && input.afterPicture)
            pair.push_back(hspace(10));
        if (input.afterPicture)
            pair.push_back(expanded(picture(*input.afterPicture, l.after)));
        RowOptions centred;
        centred.cross = RowAlign::center;
        content.push_back(row(std::move(pair), centred));
        content.push_back(vspace(12));
    }

    const auto itemsTable = [&](const QList<TreatmentPlanItem> &items) {
        return clinical_pdf::table(planItemHeaders(fa), planItemRows(items, fa), fa);
    };
    const QList<VisitGroup> visits = groupItemsByVisit(input.items);
    if (input.items.isEmpty()) {
        content.push_back(text(labels.nothingRecorded));
    } else if (visits.size() > 1) {
        TextStyle heading;
        heading.bold = true;
        heading.size = 13;
        for (const VisitGroup &visit : visits) {
            content.push_back(vspace(8));
            content.push_back(text(l.visit + localDigits(QString::number(visit.visitNumber), fa), heading));
            content.push_back(vspace(4));
            content.push_back(itemsTable(visit.items));
            const PlanValueSummary value = summarizePlanValue(visit.items);
            if (value.itemCount - value.declinedCount > 0) {
                content.push_back(vspace(4));
                content.push_back(atEnd(labelledAmount(l.subtotal, fa, value.total - value.declined), bold));
            }
        }
    } else {
        content.push_back(itemsTable(visits.isEmpty() ? input.items : visits.front().items));
    }

    const PlanValueSummary value = summarizePlanValue(input.items);
    content.push_back(vspace(12));
    content.push_back(rule(1, Qt::black, 16));
    TextStyle totalStyle = bold;
    totalStyle.size = 14;
    content.push_back(atEnd(labelledAmount(l.total, fa, value.total - value.declined), totalStyle));

    TextStyle note;
    note.size = 9;
    note.color = kPdfGrey;
    TextStyle small;
    small.size = 8;
    TextStyle smallGrey = small;
    smallGrey.color = kPdfGrey;
    if (!input.estimates.isEmpty()) {
        content.push_back(vspace(6));
        content.push_back(atEnd(l.estimatesNote, note));
    }
    for (const PayerEstimate &payer : input.estimates) {
        content.push_back(vspace(6));
        Elements lines;
        lines.push_back(text(l.payerHeading + payer.payerName, bold, Align::right));
        if (payer.billedAlone)
            lines.push_back(text(l.aloneNote, smallGrey, Align::right));
        if (!payer.estimate.lines.isEmpty()) {
            lines.push_back(text(labelledAmount(l.insurerShare, fa, payer.estimate.insurerTotal), {}, Align::right));
            lines.push_back(text(labelledAmount(l.patientShare, fa, payer.estimate.patientTotal), {}, Align::right));
            if (payer.estimate.cappedByCeiling)
                lines.push_back(text(l.ceiling, small, Align::right));
        }
        if (payer.alreadyBilled > 0)
            lines.push_back(text(l.claimed(payer.alreadyBilled), small, Align::right));
        ColumnOptions endSide;
        endSide.cross = CrossAlign::end;
        content.push_back(column({column(std::move(lines))}, endSide));
    }

    const ItemAcceptanceSummary acceptance = summarizeAcceptance(input.items);
    if (acceptance.accepted + acceptance.declined > 0) {
        content.push_back(vspace(4));
        content.push_back(atEnd(labelledAmount(l.accepted, fa, acceptance.accepted)));
        if (acceptance.declined > 0)
            content.push_back(atEnd(labelledAmount(l.declined, fa, acceptance.declined)));
        if (acceptance.undecided > 0)
            content.push_back(atEnd(labelledAmount(l.undecided, fa, acceptance.undecided)));
    }
    co_return clinical_pdf::closed(QStringLiteral("treatment-plan"), std::move(section), labels);
}

QCoro::Task<QString> ClinicalPdf::treatmentPlan(TreatmentPlanInput input)
{
    auto exporting =
        exportAs(QStringLiteral("treatment-plan"), [this, input]() { return buildTreatmentPlanDocument(input); });
    co_return co_await std::move(exporting);
}

} // namespace orvik
