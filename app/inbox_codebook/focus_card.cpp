/*
 * Keeps its own copy of the passage, and a QPointer that turns null if the model is destroyed
 * first.
 */
#include "app/inbox_codebook/focus_card.h"

#include "app/study/study_model.h"

namespace velmora {

FocusCard::FocusCard(StudyModel &model, const InterviewExcerpt &item, QWidget *parent)
    : QWidget(parent), m_model(&model), m_item(item)
{
}

} // namespace velmora
