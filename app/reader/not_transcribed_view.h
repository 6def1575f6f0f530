#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace velmora {

class InkLabel;
class StudyModel;

// Stands where the transcript goes while the interview has none: where it
// stands, and the two ways on, adding a transcript the researcher already
// has or removing the interview.
class NotTranscribedView : public QWidget {
    Q_OBJECT

public:
    static constexpr int widest = 520;

    NotTranscribedView(StudyModel &model, const QUuid &interview, QWidget *parent = nullptr);

    // Asks for files to add to the study; the open panel unless a test stands
    // something else in.
    static inline std::function<void(StudyModel &)> chooseFiles;

    void setInterview(const QUuid &interview);
    void refresh();

    QString sentence() const;
    QAbstractButton *addButton() const { return m_add; }
    QAbstractButton *removeButton() const { return m_remove; }

private:
    QPointer<StudyModel> m_model;
    QUuid m_interview;
    InkLabel *m_sentence;
    QAbstractButton *m_add;
    QAbstractButton *m_remove;
};

} // namespace velmora
