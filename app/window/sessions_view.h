#pragma once

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class QMenu;
class QPushButton;
class QVBoxLayout;

namespace velmora {

class HeaderBar;
class RowButton;
class StudyModel;
class InkLabel;
struct InterviewRecord;

// The table of a study's interviews: length, speakers, excerpts, the day
// the recording was heard through and the status sentence. A click opens an
// interview in the reader; its menu opens the memo or who-is-who sheet.
// Rows are updated in place as the study changes, never rebuilt.
class SessionsView : public QWidget {
    Q_OBJECT

public:
    explicit SessionsView(StudyModel &model, QWidget *parent = nullptr);

    // One row's texts, in column order.
    struct Cells {
        QString code;
        QString role;
        QString length;
        QString speakers;
        QString excerpts;
        QString listenedThrough;
        QString listenedLabel;
        QString status;
        bool needsYou = false;
        bool operator==(const Cells &) const = default;
    };
    static Cells cells(const InterviewRecord &interview);
    static QString detail(qsizetype interviews);

    QMenu *rowMenu(const QUuid &interview, QWidget *parent);

    // For tests.
    HeaderBar *headerBar() const { return m_header; }
    QList<RowButton *> rows() const;
    QPushButton *addButton() const { return m_add; }

private:
    struct Row {
        RowButton *button;
        QList<InkLabel *> cells; // code, role, length, speakers, excerpts, listened, status
        QWidget *rule;
        QUuid id;
    };
    Row makeRow();
    void refresh();

    QPointer<StudyModel> m_model;
    HeaderBar *m_header;
    QPushButton *m_add;
    QVBoxLayout *m_table;
    QList<Row> m_rows;
};

} // namespace velmora
