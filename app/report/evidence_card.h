#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

class QLabel;

namespace velmora {

class StudyModel;
struct InterviewExcerpt;

// One passage in the evidence drawer: its first two sentences, who said it
// and when, and whether the report cites it. Dragged, it carries the
// passage's id as text.
class EvidenceCard : public QWidget {
    Q_OBJECT

public:
    // Blank until refreshed: the drawer shows it with what it found.
    EvidenceCard(StudyModel &model, const QUuid &passage, QWidget *parent = nullptr);

    // Reads the passage again.
    void refresh();
    // Shows the passage as found, and whether the report cites it.
    void refresh(const InterviewExcerpt *found, bool cited);
    const QUuid &passage() const { return m_passage; }
    // The drag's one text: the id upper case.
    QString dragText() const;

    QString quote() const;
    QString title() const;
    QString time() const;
    QString mark() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<StudyModel> m_model;
    QUuid m_passage;
    QLabel *m_quote;
    QLabel *m_title;
    QLabel *m_time;
    QLabel *m_mark;
    QPoint m_pressed;
    // The quote last split into sentences, so that an unchanged one is
    // not split again.
    QString m_splitQuote;
    bool m_split = false;
};

} // namespace velmora
