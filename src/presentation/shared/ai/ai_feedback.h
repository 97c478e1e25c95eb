#pragma once

#include "core/errors/ai_error.h"

#include <QString>

#include <exception>
#include <optional>

class QWidget;

namespace orvik {

class AppLocalizations;

// The form notices of a consult page.
enum class ConsultNotice { addImage, complaintRequired, imagesCapped, stillFinishing };

// How many images one consult case holds.
inline constexpr int kConsultImageCap = 10;

// The user text of a failed AI call's kind.
QString aiErrorMessageForKind(const AppLocalizations &l10n, AiErrorKind kind);
// Reads only the kind: an AiAnalysisException's own, else the classified kind of the error.
QString aiErrorMessage(const AppLocalizations &l10n, std::exception_ptr error);
// The count is the number of images that were not added (imagesCapped only).
QString consultNoticeText(const AppLocalizations &l10n, ConsultNotice notice, int count = 0);

struct ConsultFailureCopy {
    QString text;
    bool retry = false;
};
// What a failed consult run shows, and whether it offers to try again.
ConsultFailureCopy consultFailureCopy(const AppLocalizations &l10n, std::exception_ptr error,
                                      std::optional<AiErrorKind> kind = std::nullopt);

// The localized confidence word of an AI report; any other text comes back unchanged.
QString aiConfidenceLabel(const AppLocalizations &l10n, const QString &word);

inline constexpr int kConsultSavedNoticeMs = 10000;
// A consult the user stopped waiting for finished and was saved: a lasting notice whose "View" pushes the
// result's route.
void showConsultSavedInBackground(QWidget *context, const QString &resultRoute);

} // namespace orvik
