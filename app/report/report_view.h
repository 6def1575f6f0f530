#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velmora {

class ClaimRow;
class EditableLine;
class EvidenceDrawer;
class FindingBlock;
class HeaderBar;
class InkLabel;
class StudyModel;
struct Date;

// The study's report: a title, a one-line summary and numbered findings
// whose claims cite passages dragged from the evidence beside it, and the
// check of every claim against what it cites. Every edit is one named
// change of the study; the page keeps only which field is open.
class ReportView : public QWidget {
    Q_OBJECT

public:
    explicit ReportView(StudyModel &model, QWidget *parent = nullptr);

    // The edits of the page, each one Undo step.
    void setTitle(const QString &title);
    void setSummary(const QString &summary);
    void addFinding();
    void removeFinding(const QUuid &finding);
    void setHeading(const QUuid &finding, const QString &heading);
    void addClaim(const QUuid &finding);
    void setClaim(const QUuid &finding, const QUuid &claim, const QString &text);
    void removeClaim(const QUuid &finding, const QUuid &claim);
    void cite(const QUuid &finding, const QUuid &claim, const QList<QUuid> &passages);

    // The one handler of every link on the page and in the drawer.
    void follow(const QUrl &link);
    void runCheck();
    // Opens the claim's field, as "Edit Claim" does.
    void editClaim(const QUuid &claim) { setEditingClaim(claim); }

    std::optional<QUuid> editingClaim() const { return m_editingClaim; }
    std::optional<QUuid> editingHeading() const { return m_editingHeading; }

    // For tests.
    HeaderBar *header() const { return m_header; }
    EditableLine *titleLine() const { return m_title; }
    EditableLine *summaryLine() const { return m_summary; }
    EvidenceDrawer *drawer() const { return m_drawer; }
    QList<FindingBlock *> blocks() const { return m_blocks; }
    ClaimRow *row(const QUuid &claim) const { return m_rows.value(claim); }
    QPushButton *checkButton() const { return m_check; }
    QPushButton *summaryButton() const { return m_summaryButton; }
    QLabel *checkingText() const;
    QLabel *problemText() const;
    // Where a followed link that is no citation goes; the system by default.
    static inline std::function<void(const QUrl &)> openExternal;
    // What the check asks; the on-device model by default.
    static inline std::function<void(StudyModel &)> check;

private:
    void refresh();
    void refreshHeader();
    void setEditingClaim(const std::optional<QUuid> &claim);
    void setEditingHeading(const std::optional<QUuid> &finding);
    // Every edit of the page: one named change, then the results emptied.
    void edit(const QString &name, const std::function<void(struct ReportDraft &)> &change);

    QPointer<StudyModel> m_model;
    std::optional<QUuid> m_editingClaim;
    std::optional<QUuid> m_editingHeading;
    HeaderBar *m_header;
    InkLabel *m_checking;
    InkLabel *m_problem;
    QPushButton *m_check;
    QPushButton *m_summaryButton;
    InkLabel *m_headLine;
    EditableLine *m_title;
    EditableLine *m_summary;
    QWidget *m_column;
    QVBoxLayout *m_findings;
    EvidenceDrawer *m_drawer;
    QList<FindingBlock *> m_blocks;
    QHash<QUuid, ClaimRow *> m_rows;
};

} // namespace velmora
