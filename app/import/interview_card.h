#pragma once

#include "core/study/interview_record.h"

#include <QWidget>

namespace velmora {

// One interview on the new-study page: what it is, its code and role, its
// length and speakers, where it stands in processing in a word, and a thin
// progress bar. It only displays.
class InterviewCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 14;
    static constexpr int statusWidth = 170;

    explicit InterviewCard(InterviewRecord interview, QWidget *parent = nullptr);

    const InterviewRecord &interview() const { return m_interview; }
    void setInterview(const InterviewRecord &interview);

    // "42 min · 2 speakers found"; the file's name when nothing is known.
    static QString subtitle(const InterviewRecord &interview);
    // "Transcribing · 62%", "Ready", the failure's reason.
    static QString statusWord(const InterviewStatus &status);
    // How much of the bar is filled, 0 to 1.
    static double barFraction(const InterviewStatus &status);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Layout;

    // Names the card for assistive technology after its interview.
    void describe();
    Layout layout(int width) const;

    InterviewRecord m_interview;
};

} // namespace velmora
