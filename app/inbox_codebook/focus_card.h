#pragma once

#include "core/study/interview_excerpt.h"

#include <QPointer>
#include <QWidget>

namespace velmora {

class StudyModel;

// A card of the inbox for the passage at the head of its queue. The inbox
// makes a new card when another passage comes first, and otherwise hands
// the same card the passage's new value to show in place.
class FocusCard : public QWidget {
    Q_OBJECT

public:
    FocusCard(StudyModel &model, const InterviewExcerpt &item, QWidget *parent = nullptr);

    virtual void refresh(const InterviewExcerpt &item) = 0;
    const InterviewExcerpt &item() const { return m_item; }

protected:
    QPointer<StudyModel> m_model;
    InterviewExcerpt m_item;
};

} // namespace velmora
