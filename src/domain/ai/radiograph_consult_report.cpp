#include "domain/ai/radiograph_consult_report.h"

#include "core/utils/digits.h"

#include <QStringList>

#include <algorithm>

namespace orvik {

namespace {

struct Explanation {
    QString title;
    QString explanation;
    QString recommendation;
};

const QStringList &problemConditions()
{
    static const QStringList codes{QStringLiteral("CARIES"), QStringLiteral("BONE_LOSS"), QStringLiteral("PERIAPICAL"),
                                   QStringLiteral("FRACTURE"), QStringLiteral("EXTRACT")};
    return codes;
}

std::optional<Explanation> explain(const QString &code, bool fa)
{
    if (code == QLatin1String("CARIES")) {
        if (fa)
            return Explanation{
                QStringLiteral("پوسیدگی دندان"),
                QStringLiteral("پوسیدگی، بخشی از دندان است که بر اثر خرابی شروع به تخریب کرده است."),
                QStringLiteral("با ترمیم زودهنگام معمولاً می‌توان دندان را حفظ کرد؛ در صورت بی‌توجهی پوسیدگی عمیق‌تر "
                               "می‌شود.")};
        return Explanation{
            QStringLiteral("Tooth decay (cavity)"),
            QStringLiteral("A cavity is an area of the tooth that has begun to break down from decay."),
            QStringLiteral("Treated early with a filling the tooth can usually be saved; left alone it tends to grow "
                           "deeper.")};
    }
    if (code == QLatin1String("BONE_LOSS")) {
        if (fa)
            return Explanation{
                QStringLiteral("تحلیل استخوان اطراف دندان"),
                QStringLiteral("استخوانی که این دندان را نگه می‌دارد تحلیل رفته است، معمولاً به دلیل بیماری لثه."),
                QStringLiteral("درمان لثه و بهداشت روزانهٔ مناسب می‌تواند روند تحلیل را کند یا متوقف کند.")};
        return Explanation{
            QStringLiteral("Bone loss around the tooth"),
            QStringLiteral("The bone that holds this tooth in place has receded, usually because of gum disease."),
            QStringLiteral("Gum treatment and good daily cleaning can slow or stop further loss.")};
    }
    if (code == QLatin1String("PERIAPICAL")) {
        if (fa)
            return Explanation{QStringLiteral("عفونت در نوک ریشه"),
                               QStringLiteral("ناحیهٔ تیره در نوک ریشه می‌تواند نشانهٔ عفونت داخل دندان باشد."),
                               QStringLiteral("معمولاً عصب‌کشی یا بررسی بیشتر برای رفع عفونت توصیه می‌شود.")};
        return Explanation{
            QStringLiteral("Infection at the root tip"),
            QStringLiteral("A dark area at the tip of the root can indicate an infection inside the tooth."),
            QStringLiteral("A root canal or further evaluation is usually recommended to clear the infection.")};
    }
    if (code == QLatin1String("FRACTURE")) {
        if (fa)
            return Explanation{QStringLiteral("ترک یا شکستگی دندان"),
                               QStringLiteral("به نظر می‌رسد دندان ترک خورده یا شکسته است."),
                               QStringLiteral("معاینه عمق آن و بهترین روش محافظت از دندان را مشخص می‌کند.")};
        return Explanation{
            QStringLiteral("Cracked or broken tooth"), QStringLiteral("The tooth appears cracked or broken."),
            QStringLiteral("An exam will confirm how deep it is and the best way to protect the tooth.")};
    }
    if (code == QLatin1String("EXTRACT")) {
        if (fa)
            return Explanation{QStringLiteral("دندان نیازمند کشیدن"),
                               QStringLiteral("ممکن است این دندان قابل نگهداری نباشد و نیاز به کشیدن داشته باشد."),
                               QStringLiteral("می‌توانیم گزینه‌های کشیدن و جایگزینی را با هم بررسی کنیم.")};
        return Explanation{QStringLiteral("Tooth recommended for removal"),
                           QStringLiteral("This tooth may not be savable and could need to be removed."),
                           QStringLiteral("We can discuss removal and replacement options together.")};
    }
    if (code == QLatin1String("COMPOSITE") || code == QLatin1String("AMALGAM") || code == QLatin1String("SEALANT")) {
        if (fa)
            return Explanation{QStringLiteral("ترمیم موجود"), QStringLiteral("این دندان از قبل ترمیم (پر) شده است."),
                               QStringLiteral("تا زمانی که حساسیت یا خرابی پیدا نکند، اقدامی لازم نیست.")};
        return Explanation{QStringLiteral("Existing filling"), QStringLiteral("This tooth already has a filling."),
                           QStringLiteral("No action needed unless it becomes sensitive or breaks down.")};
    }
    if (code == QLatin1String("CROWN") || code == QLatin1String("VENEER")) {
        if (fa)
            return Explanation{QStringLiteral("روکش موجود"),
                               QStringLiteral("این دندان روکش (پوششی که روی آن قرار می‌گیرد) دارد."),
                               QStringLiteral("تا زمانی که لق نشود یا ناراحتی ایجاد نکند، اقدامی لازم نیست.")};
        return Explanation{QStringLiteral("Existing crown"),
                           QStringLiteral("This tooth has a crown — a cap that covers it."),
                           QStringLiteral("No action needed unless it feels loose or causes discomfort.")};
    }
    if (code == QLatin1String("RCT")) {
        if (fa)
            return Explanation{QStringLiteral("عصب‌کشی قبلی"), QStringLiteral("این دندان قبلاً عصب‌کشی شده است."),
                               QStringLiteral("آن را تحت نظر می‌گیریم؛ معمولاً برای محافظت به روکش نیاز دارد.")};
        return Explanation{QStringLiteral("Previous root canal"),
                           QStringLiteral("This tooth has had root canal treatment."),
                           QStringLiteral("We'll keep an eye on it; it often needs a crown to stay protected.")};
    }
    if (code == QLatin1String("IMPLANT")) {
        if (fa)
            return Explanation{QStringLiteral("ایمپلنت دندانی"),
                               QStringLiteral("این یک ایمپلنت است که جایگزین دندان از دست‌رفته شده است."),
                               QStringLiteral("اقدامی لازم نیست؛ بهداشت منظم آن را سالم نگه می‌دارد.")};
        return Explanation{QStringLiteral("Dental implant"),
                           QStringLiteral("This is an implant that replaces a missing tooth."),
                           QStringLiteral("No action needed; routine cleaning keeps it healthy.")};
    }
    if (code == QLatin1String("BRIDGE")) {
        if (fa)
            return Explanation{QStringLiteral("بریج (پل) دندانی"),
                               QStringLiteral("بریج با کمک دندان‌های مجاور جایگزین دندان از دست‌رفته می‌شود."),
                               QStringLiteral("تا زمانی که لق نشود اقدامی لازم نیست.")};
        return Explanation{
            QStringLiteral("Dental bridge"),
            QStringLiteral("A bridge replaces a missing tooth using the neighboring teeth for support."),
            QStringLiteral("No action needed unless it feels loose.")};
    }
    if (code == QLatin1String("MISSING")) {
        if (fa)
            return Explanation{
                QStringLiteral("دندان از دست‌رفته"), QStringLiteral("این دندان دیگر وجود ندارد."),
                QStringLiteral("در صورت تمایل می‌توانیم گزینه‌های جایگزینی (ایمپلنت یا بریج) را بررسی کنیم.")};
        return Explanation{
            QStringLiteral("Missing tooth"), QStringLiteral("This tooth is no longer present."),
            QStringLiteral("If you like, we can discuss options to replace it (an implant or bridge).")};
    }
    return std::nullopt;
}

int severityRank(const std::optional<QString> &severity)
{
    const QString s = severity.value_or(QString()).toLower();
    if (s == QLatin1String("severe"))
        return 3;
    if (s == QLatin1String("moderate"))
        return 2;
    if (s == QLatin1String("mild"))
        return 1;
    return 0;
}

QString summary(bool fa, qsizetype p, qsizetype e)
{
    if (fa) {
        const QString ps = faDigits(QString::number(p));
        const QString es = faDigits(QString::number(e));
        if (p == 0 && e == 0)
            return QStringLiteral("در این تصویر مورد قابل‌توجهی یافت نشد.");
        if (p == 0)
            return QStringLiteral("در تصویر شما ") + es
                + QStringLiteral(" مورد موجود مشاهده شد؛ مورد تازه‌ای برای نگرانی نیست.");
        if (e == 0)
            return QStringLiteral("در تصویر شما ") + ps + QStringLiteral(" مورد برای بررسی مشاهده شد.");
        return QStringLiteral("در تصویر شما ") + ps + QStringLiteral(" مورد برای بررسی و ") + es
            + QStringLiteral(" مورد موجود مشاهده شد.");
    }
    const QString areas = p == 1 ? QStringLiteral("area") : QStringLiteral("areas");
    const QString items = e == 1 ? QStringLiteral("item") : QStringLiteral("items");
    if (p == 0 && e == 0)
        return QStringLiteral("No notable findings were detected on this image.");
    if (p == 0)
        return QStringLiteral("On your image we noted ") + QString::number(e) + QStringLiteral(" existing ") + items
            + QStringLiteral("; nothing new needs attention.");
    if (e == 0)
        return QStringLiteral("On your image we found ") + QString::number(p) + QLatin1Char(' ') + areas
            + QStringLiteral(" to discuss.");
    return QStringLiteral("On your image we found ") + QString::number(p) + QLatin1Char(' ') + areas
        + QStringLiteral(" to discuss and noted ") + QString::number(e) + QStringLiteral(" existing ") + items
        + QLatin1Char('.');
}

} // namespace

ConsultReport buildConsultReport(bool fa, const QList<ConsultFindingInput> &findings)
{
    ConsultReport report;
    for (const ConsultFindingInput &input : findings) {
        const QString code = input.condition.toUpper();
        const std::optional<Explanation> text = explain(code, fa);
        ConsultLine line;
        line.tooth = input.tooth;
        line.severity = input.severity;
        line.condition = code;
        line.title = text ? text->title : input.label.value_or(code);
        if (text) {
            line.explanation = text->explanation;
            line.recommendation = text->recommendation;
        }
        (problemConditions().contains(code) ? report.problems : report.others).append(line);
    }
    std::stable_sort(report.problems.begin(), report.problems.end(), [](const ConsultLine &a, const ConsultLine &b) {
        const int ra = severityRank(a.severity);
        const int rb = severityRank(b.severity);
        if (ra != rb)
            return ra > rb;
        return a.tooth < b.tooth;
    });
    std::stable_sort(report.others.begin(), report.others.end(),
                     [](const ConsultLine &a, const ConsultLine &b) { return a.tooth < b.tooth; });
    report.summary = summary(fa, report.problems.size(), report.others.size());
    return report;
}

} // namespace orvik
