#pragma once

namespace velmora {

// What the Find menu asks of the open transcript's text view, which the
// reader registers on the study's controller (`StudyModel::transcriptText`).
class TextFinder {
public:
    enum class Action { showFindInterface = 1, nextMatch = 2, previousMatch = 3 };

    virtual ~TextFinder() = default;
    // Leaves the caret where the selection starts, with nothing selected.
    virtual void collapseSelectionToStart() = 0;
    // Shows the find bar over the transcript, or selects the next or the
    // previous match.
    virtual void performFind(Action action) = 0;
};

} // namespace velmora
