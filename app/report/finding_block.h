#pragma once

#include "core/engines/finding.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace velmora {

class ClaimRow;

// One numbered finding of the report: its heading, its claims and, while it
// is the current finding, "Add a claim". A click anywhere makes it current.
class FindingBlock : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> makeCurrent;
        std::function<void(const QString &)> writeHeading;
        std::function<void(bool editing)> setEditingHeading;
        std::function<void()> addClaim;
        std::function<void()> remove;
    };

    FindingBlock(const QUuid &finding, Actions actions, QWidget *parent = nullptr);

    void show(const Finding &finding, qsizetype number, bool current, bool editingHeading);
    void setClaims(const QList<ClaimRow *> &rows);

    const QUuid &findingID() const { return m_finding; }
    QLineEdit *headingField() const { return m_headingField; }
    QLabel *headingText() const { return m_heading; }
    QLabel *number() const { return m_number; }
    QPushButton *addClaimButton() const { return m_addClaim; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QUuid m_finding;
    Actions m_actions;
    QLabel *m_number;
    QLabel *m_heading;
    QLineEdit *m_headingField;
    QVBoxLayout *m_claims;
    // The rows in m_claims, in order.
    QList<ClaimRow *> m_rows;
    QPushButton *m_addClaim;
};

} // namespace velmora
