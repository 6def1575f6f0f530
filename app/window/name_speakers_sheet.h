#pragma once

#include "core/study/person.h"
#include "app/window/rounded_ground.h"
#include "core/study/turn.h"

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace velmora {

class CappedScrollArea;
class PersonBox;
class StudyModel;
struct InterviewRecord;

// The "Who is who?" sheet of one interview: a box per person heard, with
// their role and a menu that joins two voices that are one person; or, for
// a transcript without voices, the first interviewer and participant turns
// and a button that swaps the two roles. Every edit is applied at once as
// its own named change; "Done" only closes.
class NameSpeakersSheet : public QWidget {
    Q_OBJECT

public:
    NameSpeakersSheet(StudyModel &model, const QUuid &interviewID, std::function<void()> done,
                      QWidget *parent = nullptr);

    static QString detail(const std::optional<InterviewRecord> &interview,
                          const std::optional<QList<Person>> &people);
    // A turn's first sentence in quotation marks, or the saying that no
    // words were heard.
    static QString sample(const std::optional<Turn> &turn);
    // The first turn in transcript order spoken in one of `voices`.
    static std::optional<Turn> firstTurn(const InterviewRecord &interview, const QList<QString> &voices);
    static qsizetype turnCount(const InterviewRecord &interview, const QList<QString> &voices);
    // "3 turns · 2 voices merged".
    static QString countLine(qsizetype turns, qsizetype voices);

    void setRole(const QString &code, SpeakerRole role);
    void mergePerson(const QString &code, const QString &into);

    // For tests.
    QLabel *detailLabel() const { return m_detail; }
    QList<PersonBox *> boxes() const;
    // The two boxes of the layout without people: label, then sample.
    QStringList voiceTexts() const;
    QPushButton *swapButton() const { return m_swap; }
    QPushButton *doneButton() const { return m_done; }
    CappedScrollArea *list() const { return m_list; }

private:
    void refresh();
    // One named change of the interview's people, made from those shown.
    void editPeople(const QString &name,
                    const std::function<QList<Person>(const QList<Person> &, const QString &)> &edit);

    QPointer<StudyModel> m_model;
    QUuid m_interviewID;
    std::function<void()> m_close;
    QLabel *m_detail;
    CappedScrollArea *m_list;
    QVBoxLayout *m_boxes;
    QList<PersonBox *> m_personBoxes;
    qsizetype m_shown = 0;
    QWidget *m_voices;
    QLabel *m_voiceLabels[2];
    QLabel *m_voiceSamples[2];
    QPushButton *m_swap;
    QPushButton *m_done;
};

// One person's box: code, turns, role and the "Same Person As" menu, and
// the first words heard in their voice.
class PersonBox : public RoundedGround {
    Q_OBJECT

public:
    explicit PersonBox(NameSpeakersSheet &sheet, QWidget *parent = nullptr);

    void present(const Person &person, const QList<Person> &people, const InterviewRecord &interview);

    const QString &code() const { return m_person.code; }
    QLabel *countLabel() const { return m_count; }
    QLabel *sampleLabel() const { return m_sample; }
    QAbstractButton *roleButton(SpeakerRole role) const;
    QPushButton *sameButton() const { return m_same; }
    // The menu as it opens: one item per other person.
    QMenu *sameMenu();

private:
    NameSpeakersSheet &m_sheet;
    Person m_person;
    QStringList m_others;
    QLabel *m_code;
    QLabel *m_count;
    QWidget *m_roles;
    QAbstractButton *m_interviewer;
    QAbstractButton *m_participant;
    QPushButton *m_same;
    QMenu *m_menu;
    QLabel *m_sample;
};

} // namespace velmora
