#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

namespace orvik {

// The application's one way to hand something to another program. On Windows the system share UI, anchored
// to the control's rectangle in window coordinates; elsewhere a text goes to the desktop's mail composer as
// its body when one is registered (else nothing happens), and a file is written into the application's share
// folder and that folder opened with the file selected. A failure or a refusal is silent: the caller shows
// nothing either way.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void shareText(const QString &text, const QRect &anchor = {}) = 0;
    // `fileName` is a bare name; any folder part is dropped.
    virtual void shareFile(const QString &fileName, const QByteArray &bytes, const QRect &anchor = {}) = 0;
};

// The platform's share facility.
class DesktopShareSheet final : public ShareSheet {
public:
    void shareText(const QString &text, const QRect &anchor = {}) override;
    void shareFile(const QString &fileName, const QByteArray &bytes, const QRect &anchor = {}) override;

    // The folder shared files are written to: "orvik_share" in the temporary folder.
    static QString shareFolder();
    // Where a shared file of that name is written; none for a name without a usable file part.
    static QString sharePathFor(const QString &fileName);
};

} // namespace orvik
