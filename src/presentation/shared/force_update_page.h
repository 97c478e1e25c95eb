#pragma once

#include "core/async/stream.h"

#include <QWidget>

#include <memory>

class QPushButton;
class QVBoxLayout;

namespace orvik {

class DirectedText;
class RudodazaAuthScaffold;
class UpdateFlow;
class UpdateService;

// The page of "/update-required": this version must be updated before it may be used. It offers the update
// and "Check again" and nothing else; the router's guard alone takes the user away once the update service
// no longer requires it.
class ForceUpdatePage : public QWidget {
    Q_OBJECT
public:
    explicit ForceUpdatePage(QWidget *parent = nullptr, std::shared_ptr<UpdateService> service = nullptr);

    QString titleText() const;
    QString bodyText() const;
    QString versionText() const;
    QString notesText() const;
    // None without a manifest.
    UpdateFlow *flow() const { return flow_; }
    QPushButton *checkAgainButton() const { return checkAgain_; }
    bool checking() const { return checking_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void recheck();

    std::shared_ptr<UpdateService> service_;
    Subscription revision_;
    RudodazaAuthScaffold *frame_ = nullptr;
    QVBoxLayout *host_ = nullptr;
    QWidget *card_ = nullptr;
    DirectedText *body_ = nullptr;
    DirectedText *version_ = nullptr;
    DirectedText *notes_ = nullptr;
    UpdateFlow *flow_ = nullptr;
    QPushButton *checkAgain_ = nullptr;
    bool checking_ = false;
};

} // namespace orvik
