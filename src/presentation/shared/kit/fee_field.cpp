#include "presentation/shared/kit/fee_field.h"

#include "core/utils/money.h"
#include "l10n/areas/actions_texts.h"
#include "l10n/areas/kit_texts.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace orvik {

namespace {

AppTextField::Args fieldArgs(const FeeField::Args &args)
{
    AppTextField::Args field;
    field.name = args.name;
    field.label = args.label;
    field.helperText = args.helperText;
    field.prefixText = args.affixes.prefix;
    field.suffixText = args.affixes.suffix;
    field.inputHints = Qt::ImhFormattedNumbersOnly;
    field.latinDigits = true;
    return field;
}

} // namespace

FeeField::FeeField(const Args &args, QWidget *parent) : AppTextField(fieldArgs(args), parent), largest_(args.largest)
{
    // a Latin symbol stands left of the amount in either language, as the clinic's money is written
    if (!args.affixes.prefix.isEmpty())
        fieldBox()->setLayoutDirection(Qt::LeftToRight);
    setText(feeFieldText(args.fee));
    lineEdit()->selectAll();
    lineEdit()->installEventFilter(this);
}

bool FeeField::eventFilter(QObject *watched, QEvent *event)
{
    // the first focus, however it comes, selects the old amount: what is typed replaces it
    if (watched == lineEdit() && event->type() == QEvent::FocusIn && !opened_) {
        opened_ = true;
        lineEdit()->selectAll();
    }
    return AppTextField::eventFilter(watched, event);
}

std::optional<double> FeeField::checkedFee()
{
    const std::optional<FeeProblem> problem = feeInputProblem(text(), largest_);
    if (!problem) {
        setError(QString());
        return parseFeeInput(text());
    }
    const auto texts = KitTexts::of(this);
    setError(*problem == FeeProblem::aboveLargest ? texts->feeAboveLargest(formatMoney(isPersian(*texts), largest_, 0))
                                                  : ActionsTexts::of(this)->enterValidAmount());
    return std::nullopt;
}

} // namespace orvik
