#pragma once

#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/fee_input.h"

#include <optional>

namespace orvik {

// The one field every fee is typed in: the clinic's currency around the amount as it is written, Latin
// digits (Persian digits typed give the same number), the old amount selected when it opens so that
// typing replaces it. A text that is no amount, or an amount above the largest fee, is refused at the
// field with its reason.
class FeeField : public AppTextField {
public:
    struct Args {
        QString name = QStringLiteral("fee");
        QString label;
        QString helperText;
        FeeFieldAffixes affixes;
        std::optional<double> fee;
        double largest = kLargestFee;
    };
    FeeField(const Args &args, QWidget *parent = nullptr);

    // The fee typed (0 for blank), or none with the reason shown at the field.
    std::optional<double> checkedFee();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double largest_;
    bool opened_ = false;
};

} // namespace orvik
