#pragma once

#include "app/study/account_provider.h"

#include <QWidget>

class QPushButton;

namespace velmora {

// The page the researcher reads and agrees to before passages may go to a
// provider of their own account: what is sent, what never is, who pays and
// what to check first. Agreeing stores that provider's consent, and only
// that, before the chooser moves on; Back writes nothing.
class ConsentPage : public QWidget {
    Q_OBJECT

public:
    explicit ConsentPage(AccountProvider provider, QWidget *parent = nullptr);

    QPushButton *agreeButton() const { return m_agree; }
    QPushButton *backButton() const { return m_back; }

    // The topics of the panel, label then text, in order.
    static QList<std::pair<QString, QString>> topics(AccountProvider provider);

signals:
    void back();
    void agreed();

private:
    QPushButton *m_agree = nullptr;
    QPushButton *m_back = nullptr;
};

} // namespace velmora
