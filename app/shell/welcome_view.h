#pragma once

#include "app/study/study_library.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace velmora {

class AppDelegate;

// The welcome window's content: the name and promise on the left; on the
// right a new study, the sample study, the recent studies and the switch for
// showing this window at launch. It acts only through the delegate.
class WelcomeView : public QWidget {
    Q_OBJECT

public:
    static constexpr int listed = 8;

    explicit WelcomeView(AppDelegate &delegate, QWidget *parent = nullptr);

    // Reads the study library again.
    void reload();
    // The studies listed: the library's, sample left out, at most eight.
    const QList<StudyLibrary::Entry> &shown() const { return m_shown; }
    // The files listed as studies that cannot be read, after the studies.
    const QList<StudyLibrary::Unreadable> &unreadable() const { return m_unreadable; }
    static QList<StudyLibrary::Entry> shownOf(const QList<StudyLibrary::Entry> &recent);
    // "1 interview", "0 interviews".
    static QString countText(int interviews);

    QAbstractButton *newStudyButton() const { return m_newStudy; }
    QAbstractButton *sampleButton() const { return m_sample; }
    QCheckBox *launchSwitch() const { return m_switch; }
    // The activity line of the work that runs, hidden while none runs.
    QLabel *activityLine() const { return m_activity; }
    QList<QAbstractButton *> rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    AppDelegate &m_delegate;
    QList<StudyLibrary::Entry> m_shown;
    QList<StudyLibrary::Unreadable> m_unreadable;
    QAbstractButton *m_newStudy;
    QAbstractButton *m_sample;
    QCheckBox *m_switch;
    QLabel *m_activity;
    QWidget *m_empty;
    QWidget *m_scroll;
    QVBoxLayout *m_list;
    QList<QAbstractButton *> m_rows;
};

} // namespace velmora
