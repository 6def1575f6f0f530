// The reader's keys: digits file, Return accepts, Delete sets aside, j and
// k step, the space bar plays, the arrows seek, and Alt with the arrows
// adjusts a passage's ends or finds the next word worth a listen. Ctrl
// stands where a Mac has Command, Alt for Option and Meta for Control.
#include "app/reader/transcript_coordinator.h"

#include "app/reader/playback.h"
#include "app/reader/transcript_text_view.h"
#include "app/study/study_model.h"

#include <QKeyEvent>

#include <algorithm>

namespace velmora {

namespace {
constexpr double seekStep = 5;

// The keys that act although Qt gives them no text, or text that is no
// character to file.
bool isNamedKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
    case Qt::Key_Right:
    case Qt::Key_Left:
        return true;
    default:
        return false;
    }
}
} // namespace

bool TranscriptCoordinator::key(QKeyEvent *event)
{
    if (!m_model)
        return false;
    StudyModel &model = *m_model;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool command = modifiers & Qt::ControlModifier;
    const bool option = modifiers & Qt::AltModifier;
    const bool control = modifiers & Qt::MetaModifier;
    const int key = event->key();
    const std::optional<QUuid> selection = model.selectedExcerpt();

    if (key == Qt::Key_Down && option && !shift && !control && !command) {
        nextWorthAListen();
        return true;
    }
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && shift && option && !control && selection) {
        model.moveEnd(*selection, command, key == Qt::Key_Right);
        return true;
    }
    if (control || option || command)
        return false;
    const QString characters = event->text();
    if (characters.isEmpty() && !isNamedKey(key))
        return false;

    if (characters.size() == 1 && characters.at(0) >= QLatin1Char('1') && characters.at(0) <= QLatin1Char('9')) {
        const int n = characters.at(0).digitValue();
        const QList<NumberedTheme> themes = numberedThemes();
        if (n > themes.size())
            return false;
        const Theme &theme = themes[n - 1].theme;
        // A pending selection of another interview is not on this page.
        const std::optional<PendingSelection> pending = model.pendingSelection();
        if (pending && m_interview && pending->interview == m_interview->id) {
            const QUuid filed =
                model.keepSelection(pending->interview, pending->turn, pending->quote, pending->at, pending->endTurn, theme.id);
            model.setSelectedExcerpt(filed);
            clearSelection();
        } else if (selection) {
            model.fileUnder(*selection, theme.id);
        }
        return true;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (selection) {
            const std::optional<InterviewExcerpt> found = model.locate(*selection);
            if (found && found->excerpt.before) {
                model.keepNewWords(*selection);
            } else {
                model.accept(*selection);
                next(1);
            }
        } else if (!model.pendingSelection() && m_text) {
            editTurnAt(m_text->selectedRange().start);
        }
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (selection) {
            next(1);
            model.notRelevant(*selection);
        }
        return true;
    case Qt::Key_Escape:
        clearSelection();
        model.setSelectedExcerpt(std::nullopt);
        return true;
    default:
        break;
    }
    if (characters == u"n" || characters == u"N") {
        model.setSheet(StudySheet::newTheme(selection));
        return true;
    }
    if (characters == u"j") {
        next(1);
        return true;
    }
    if (characters == u"k") {
        next(-1);
        return true;
    }
    if (characters == u" ") {
        m_playback.toggle();
        return true;
    }
    if (key == Qt::Key_Right || key == Qt::Key_Left) {
        const double step = key == Qt::Key_Right ? seekStep : -seekStep;
        m_playback.seek(std::min(m_playback.duration(), std::max(0.0, m_playback.time() + step)));
        return true;
    }
    return false;
}

} // namespace velmora
