#pragma once

#include <QString>

namespace orvik {

// One state of an edit field: the text, the selection (base and extent, UTF-16 offsets; equal
// for a caret) and the range being composed by an input method (-1, -1 when none).
struct EditValue {
    QString text;
    int selectionBase = -1;
    int selectionExtent = -1;
    int composingStart = -1;
    int composingEnd = -1;

    bool selectionCollapsed() const { return selectionBase == selectionExtent; }
    bool operator==(const EditValue &) const = default;
};

// Caps a field at a number of code points (an emoji outside the BMP counts once): a full field
// refuses a typed character; a paste is cut to fit.
class CodePointLimitFormatter {
public:
    explicit CodePointLimitFormatter(int limit) : limit_(limit) { }
    int limit() const { return limit_; }
    EditValue format(const EditValue &oldValue, const EditValue &newValue) const;

private:
    int limit_;
};

// Invite codes are typed in any digits and case: digits become Latin, a-z upper case.
class InviteCodeFormatter {
public:
    EditValue format(const EditValue &oldValue, const EditValue &newValue) const;
};

// The number of Unicode code points of a text (a surrogate pair counts once).
int codePointCount(const QString &text);

} // namespace orvik
