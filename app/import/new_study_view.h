#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace velmora {

class InterviewCard;
class PlanStep;
class StudyModel;

// The first page of a study: interviews are dropped or chosen here, the
// research question written down and the interviews' language picked, each
// interview moves through processing on its own card, a four-step plan shows
// what is done, and "Continue" moves on to the inbox. Holds no study data:
// it reads the study through its controller and changes it only through the
// controller's named changes.
class NewStudyView : public QWidget {
    Q_OBJECT

public:
    explicit NewStudyView(StudyModel &model, QWidget *parent = nullptr);
    ~NewStudyView() override;

    // "Drop your interviews here.", "Four interviews in. ...", "11 interviews in. ...";
    // the promise of first passages or themes only while `working`.
    static QString headline(int interviews, bool working, const QString &locale);
    // The open panel: several recordings or transcripts, no folders; the
    // chosen files go to the study in one call, in the panel's order.
    static void chooseFiles(StudyModel &model);
    // The local files of a drop, in the drop's order, handed to `then` once
    // on the main thread's next turn, so that the drop is answered first.
    static void load(const QMimeData &data, std::function<void(const QStringList &)> then);
    // Whether a drag carries files only.
    static bool carriesFiles(const QMimeData &data);

    // For tests and the window.
    QLabel *headlineLabel() const { return m_headline; }
    QLabel *introduction() const { return m_intro; }
    QPlainTextEdit *questionField() const { return m_question; }
    QComboBox *languagePicker() const { return m_language; }
    QPushButton *continueButton() const { return m_continue; }
    QPushButton *chooseButton() const { return m_choose; }
    QAbstractButton *dropZone() const { return m_dropZone; }
    QList<InterviewCard *> cards() const { return m_cards; }
    QList<bool> stepsDone() const;
    bool dropping() const { return m_dropping; }

protected:
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void setDropping(bool dropping);
    void chooseLanguage(int index);

    QPointer<StudyModel> m_model;
    QLabel *m_headline;
    QLabel *m_intro;
    QPlainTextEdit *m_question;
    QComboBox *m_language;
    QPushButton *m_continue;
    QPushButton *m_choose;
    QAbstractButton *m_dropZone;
    QVBoxLayout *m_cardColumn;
    QList<InterviewCard *> m_cards;
    QList<PlanStep *> m_steps;
    bool m_dropping = false;
};

} // namespace velmora
