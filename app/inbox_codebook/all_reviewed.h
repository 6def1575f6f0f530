#pragma once

#include "core/study/study_file.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPushButton;

namespace velmora {

class InkLabel;
class StudyModel;

// The inbox's end state: nothing left to review, where the passages stand,
// and the next step: reading an interview whose suggestions are held until
// it is read, or else the codebook.
class AllReviewed : public QWidget {
    Q_OBJECT

public:
    explicit AllReviewed(StudyModel &model, QWidget *parent = nullptr);

    struct Summary {
        // Kept and filed under a theme; without a theme, whatever the state.
        qsizetype kept = 0;
        qsizetype notFiled = 0;
        // Interviews, in study order, holding suggestions back.
        QList<InterviewRecord> waiting;
    };
    static Summary summary(const StudyFile &study);
    // "3 passages kept, 1 not filed."
    static QString summaryText(const Summary &summary);
    // "Suggestions for P2 and P3 are kept back until you've read them.",
    // the codes joined for the user's locale; empty when none waits.
    static QString waitingText(const Summary &summary);

    void refresh();

    // For tests.
    QString summaryLine() const;
    QString waitingLine() const;
    QPushButton *button() const { return m_button; }

private:
    QPointer<StudyModel> m_model;
    InkLabel *m_summary;
    InkLabel *m_waiting;
    QPushButton *m_button;
    QUuid m_first;
};

} // namespace velmora
