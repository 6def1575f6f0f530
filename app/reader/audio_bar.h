#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QPropertyAnimation;
class QToolButton;

namespace velmora {

class InkLabel;
class LanesView;
class Playback;
class StudyModel;
struct InterviewRecord;

// The foot of the reading page: play and pause, the time against the
// recording's length, a hint, the speed menu, the video and lanes switches
// and where the transcript came from, with the lanes under them while they
// are on. It plays nothing itself; its controls call the page's playback.
class AudioBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 52;
    static constexpr int sidePadding = 28;
    static constexpr int lanesAnimationMs = 180;
    static const QList<float> speeds;

    AudioBar(StudyModel &model, const QUuid &interview, Playback &playback, QWidget *parent = nullptr);

    void setInterview(const QUuid &interview);

    // "3:07 / 41:52".
    static QString timeText(double time, double duration);
    // The hint by what can play and whether it plays.
    static QString hint(bool available, bool playing, bool sample, bool hasRecording);
    // Where the transcript came from.
    static QString source(bool hasRecording, bool sample);

    QAbstractButton *playButton() const { return m_play; }
    QToolButton *speedButton() const { return m_speed; }
    QAbstractButton *videoSwitch() const { return m_video; }
    QAbstractButton *lanesSwitch() const { return m_lanes; }
    LanesView *lanes() const { return m_lanesView; }
    QString timeShown() const;
    QString hintShown() const;
    QString sourceShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void refreshTime();
    void refreshSpeeds();
    void showLanes(bool open, bool animate);

    QPointer<StudyModel> m_model;
    QUuid m_interview;
    QPointer<Playback> m_playback;
    QAbstractButton *m_play;
    QLabel *m_time;
    InkLabel *m_hint;
    QToolButton *m_speed;
    QAbstractButton *m_video;
    InkLabel *m_source;
    QAbstractButton *m_lanes;
    QWidget *m_lanesBox;
    LanesView *m_lanesView;
    QPropertyAnimation *m_lanesAnimation;
    QString m_lastTime;
};

} // namespace velmora
