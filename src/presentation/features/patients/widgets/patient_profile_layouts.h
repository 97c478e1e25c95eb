#pragma once

#include "presentation/shared/theme/adaptive_layouts.h"

#include "l10n/app_localizations.h"
#include "l10n/areas/patients_texts.h"

#include <functional>
#include <memory>

namespace orvik {

// The catalogue of the view, or none while it stands outside every scope (a sheet before its layer takes it).
inline std::shared_ptr<const AppLocalizations> catalogueOf(const QObject *context)
{
    try {
        return AppLocalizations::of(context);
    } catch (...) {
        return nullptr;
    }
}
inline std::shared_ptr<const PatientsTexts> patientsTextsOf(const QObject *context)
{
    return catalogueOf(context);
}

// Cells of equal width in the number of columns a rule gives for the width, rows as tall as their tallest
// cell, placed in the reading direction.
class ProfileColumnsLayout : public AdaptiveLayoutBase {
public:
    ProfileColumnsLayout(QWidget *parent, std::function<int(int width)> columns, int spacing);
    int columnsAt(int width) const { return columns_(width); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &r) override;
    QSize minimumSize() const override;

private:
    int arrange(const QRect &r, bool apply) const;
    std::function<int(int)> columns_;
    int spacing_;
};

} // namespace orvik
