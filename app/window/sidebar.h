#pragma once

#include "app/study/place.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QWidget>

class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QVBoxLayout;

namespace velmora {

class RowButton;
class StudyModel;
class InkLabel;
struct InterviewRecord;
struct StudyFile;

// The left column of a study window: the study's name (renamed in place)
// and its interview count, the four places with their badges, the
// interviews with a short status word and a menu of their sheets, a panel
// while saves fail, and a footer on what leaves the computer. Everything but
// the rename field is read from the controller at each update; rows are
// updated in place, never rebuilt, so an open menu or the rename field
// outlives any change of the study.
class Sidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 220;

    explicit Sidebar(StudyModel &model, QWidget *parent = nullptr);

    // A badge's text, and whether it is drawn in the accent colour.
    struct Badge {
        QString text;
        bool accent = false;
        bool operator==(const Badge &) const = default;
    };
    static Badge badge(const StudyModel &model, Place place);
    static QString statusWord(const InterviewRecord &interview);
    static QString countLine(qsizetype interviews);
    // The footer's lines, the second only when it applies; reads the
    // theme-model choice from the settings.
    static QStringList footerLines(const StudyFile &study);
    static QString placeName(Place place);
    static QString placeSymbol(Place place);

    // The context menu of an interview row; the caller owns it.
    QMenu *interviewMenu(const QUuid &interview, QWidget *parent);

    // For tests: the rows and the rename field as the researcher meets them.
    RowButton *placeRow(Place place) const;
    QList<RowButton *> interviewRows() const;
    QLabel *nameLabel() const;
    QLineEdit *nameField() const { return m_nameField; }
    bool isRenaming() const { return m_renaming; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct PlaceRow {
        Place place;
        RowButton *button;
        InkLabel *name;
        InkLabel *badge;
    };
    struct InterviewRow {
        RowButton *button;
        InkLabel *code;
        InkLabel *role;
        InkLabel *status;
        QUuid id;
    };

    void refresh();
    void updateFooter();
    void startRenaming();
    void commitName();
    void showMenu(int row, const QPoint &at);
    InterviewRow makeInterviewRow();

    QPointer<StudyModel> m_model;
    bool m_renaming = false;
    InkLabel *m_name;
    QLineEdit *m_nameField;
    InkLabel *m_count;
    QList<PlaceRow> m_places;
    QWidget *m_heading;
    QScrollArea *m_scroll;
    QVBoxLayout *m_rowsLayout;
    QList<InterviewRow> m_rows;
    QWidget *m_problem;
    InkLabel *m_problemText;
    QWidget *m_footer;
    InkLabel *m_footerFirst;
    InkLabel *m_footerSecond;
};

} // namespace velmora
