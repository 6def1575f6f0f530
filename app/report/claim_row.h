#pragma once

#include "core/engines/claim.h"
#include "core/engines/claim_status.h"

#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTextBrowser;
class QTextDocument;

namespace velmora {

class GrowingTextField;
class StudyModel;

// One claim of a finding: its sentence with citation chips, or the field
// that edits it, and the note under a claim that needs a look. Passages
// dropped on it are cited.
class ClaimRow : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const QString &)> write;
        std::function<void(bool editing)> setEditing;
        // An empty claim's field came into view: it is the one edited.
        std::function<void()> cameIntoView;
        std::function<void(const QList<QUuid> &)> cite;
        std::function<void()> remove;
        std::function<void(const QUrl &)> follow;
    };

    ClaimRow(StudyModel &model, const QUuid &finding, const QUuid &claim, Actions actions, QWidget *parent = nullptr);

    // Shows the claim as it is now; a field already holding its text is not
    // set again, so typing keeps its cursor.
    void show(const Claim &claim, const std::optional<ClaimStatus> &status, bool editing);

    // The sentence with its chips, one format per chip.
    static void fillText(QTextDocument &document, const StudyModel &model, const Claim &claim, const QFont &face);

    const QUuid &claimID() const { return m_claim; }
    GrowingTextField *field() const { return m_field; }
    QTextBrowser *sentence() const { return m_sentence; }
    QLabel *note() const { return m_note; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitSentence();

    StudyModel &m_model;
    QUuid m_finding;
    QUuid m_claim;
    Actions m_actions;
    GrowingTextField *m_field;
    QTextBrowser *m_sentence;
    QLabel *m_note;
    Claim m_shown;
    QStringList m_chips;
    QString m_filledText;
    bool m_filled = false;
    int m_fittedWidth = 0;
    bool m_madeField = false;
};

} // namespace velmora
