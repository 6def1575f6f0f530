#pragma once

#include "core/engines/passage.h"
#include "core/engines/study_answer.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace velmora {

class StudyModel;

// The outcome of a question inside the palette: the answer with its numbered
// sources and a line on the quote check, or word that the interviews don't
// say. A source opens its passage in the reader.
class AnswerView : public QWidget {
    Q_OBJECT

public:
    AnswerView(StudyModel &model, const StudyAnswer &answer, const QString &question, QWidget *parent = nullptr);

    static QString notCoveredLine(qsizetype lookedAt, qsizetype interviews);
    static QString quoteCheckLine(int removedQuotes);
    // "P3", or "P3 · 1:02:05" when the turn's start is known.
    static QString whereFrom(const Passage &passage);
    static QString sourceLabel(int number, const Passage &passage);
    // Opens the passage's interview in the reader with the passage of its
    // turn selected and closes the palette; nothing when no interview has
    // the participant.
    static void open(StudyModel &model, const Passage &passage);

    const QString &question() const { return m_question; }
    QList<QAbstractButton *> sourceRows() const { return m_sources; }

private:
    QPointer<StudyModel> m_model;
    QString m_question;
    QList<QAbstractButton *> m_sources;
};

} // namespace velmora
