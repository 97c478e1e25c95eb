#pragma once

#include <QString>

#include <optional>

namespace orvik {

// A patient's move between families, as setFamily made it; undoFamilyMove takes it back.
struct FamilyMove {
    QString patientId;
    std::optional<QString> fromFamilyId; // none: the patient had no family
    std::optional<QString> toFamilyId; // none: the patient now has none
    bool wasHead = false; // the patient headed the family it left
    std::optional<QString> newHead; // the member made head of the family left, if any

    bool changed() const { return fromFamilyId != toFamilyId; }
};

// A change of a family's head of household.
struct FamilyHeadChange {
    QString familyId;
    std::optional<QString> previousHead;
    std::optional<QString> newHead;

    bool changed() const { return previousHead != newHead; }
};

// The local state of a family row.
enum class FamilyRowState { missing, live, deleted };

} // namespace orvik
