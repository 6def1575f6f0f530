#include "app/window/study_window_view.h"

#include "app/design/appearance.h"
#include "app/design/color.h"
#include "app/import/new_study_view.h"
#include "app/study/study_model.h"
#include "app/window/command_palette.h"
#include "app/window/paper_view.h"
#include "app/window/sessions_view.h"
#include "app/window/sidebar.h"
#include "app/window/study_sheet_view.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QUndoStack>

namespace velmora {

// The vertical rule between the sidebar and the main area.
class SideRule : public QWidget {
public:
    explicit SideRule(QWidget *parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0, 0.5, height()), Color::hairline());
    }
};

StudyWindowView::StudyWindowView(StudyModel &model, QWidget *parent) : QWidget(parent), m_model(&model)
{
    setMinimumSize(minimumWidth, minimumHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new Sidebar(model, this);
    row->addWidget(m_sidebar);
    row->addWidget(new SideRule(this));
    m_main = new PaperView(this);
    m_main->installEventFilter(this);
    row->addWidget(m_main, 1);

    for (auto signal : {&StudyModel::fileChanged, &StudyModel::placeChanged, &StudyModel::openInterviewChanged})
        connect(&model, signal, this, &StudyWindowView::updateScreen);
    connect(&model, &StudyModel::showPaletteChanged, this, &StudyWindowView::updatePalette);
    connect(&model, &StudyModel::sheetChanged, this, &StudyWindowView::updateSheet);
    updateScreen();
    updatePalette();
    updateSheet();
}

StudyWindowView::~StudyWindowView()
{
    if (m_sheet) {
        m_sheet->disconnect(this);
        delete m_sheet;
    }
}

StudyWindowView::Choice StudyWindowView::choose(const StudyModel &model)
{
    switch (model.place()) {
    case Place::inbox:
        return {Screen::inbox, std::nullopt};
    case Place::codebook:
        return {Screen::codebook, std::nullopt};
    case Place::report:
        return {Screen::report, std::nullopt};
    case Place::sessions:
        break;
    }
    const StudyFile &file = model.file();
    const std::optional<QUuid> open = model.openInterview();
    if (file.interviews.isEmpty())
        return {Screen::newStudy, std::nullopt};
    // A study written before the flag existed counts as set up.
    if (file.setupFinished == false && !open)
        return {Screen::newStudy, std::nullopt};
    if (open && model.interview(open))
        return {Screen::reader, open};
    return {Screen::sessions, std::nullopt};
}

QWidget *StudyWindowView::makeScreen(const Choice &choice)
{
    StudyModel &model = *m_model;
    QWidget *made = nullptr;
    switch (choice.screen) {
    case Screen::inbox:
        made = inboxPage ? inboxPage(model) : nullptr;
        break;
    case Screen::newStudy:
        made = new NewStudyView(model);
        break;
    case Screen::reader:
        made = readerPage ? readerPage(model, *choice.interview) : nullptr;
        break;
    case Screen::sessions:
        made = new SessionsView(model);
        break;
    case Screen::codebook:
        made = codebookPage ? codebookPage(model) : nullptr;
        break;
    case Screen::report:
        made = reportPage ? reportPage(model) : nullptr;
        break;
    }
    return made ? made : new PaperView;
}

void StudyWindowView::updateScreen()
{
    if (!m_model)
        return;
    const Choice wanted = choose(*m_model);
    // The reader follows the open interview itself: only a change of screen
    // makes a new one.
    if (m_hasScreen && wanted.screen == m_shown.screen)
        return;
    m_shown = wanted;
    m_hasScreen = true;
    QWidget *old = m_screen;
    m_screen = makeScreen(wanted);
    m_screen->setParent(m_main);
    m_screen->setGeometry(m_main->rect());
    m_screen->show();
    if (m_palette)
        m_palette->raise();
    if (old) {
        // Later: the change may come from a click inside the old screen.
        old->hide();
        old->deleteLater();
    }
}

void StudyWindowView::updatePalette()
{
    if (!m_model)
        return;
    const bool wanted = m_model->showPalette();
    const bool animate = !Appearance::shared().reducedMotion();
    if (m_fade)
        m_fade->stop();
    if (wanted) {
        // A palette still fading out goes at once: each showing starts afresh.
        if (m_palette && m_palette->property("leaving").toBool()) {
            m_palette->hide();
            m_palette->deleteLater();
            m_palette = nullptr;
        }
        if (!m_palette) {
            m_palette = new CommandPalette(*m_model, m_main);
            m_palette->setGeometry(m_main->rect());
            m_palette->setGraphicsEffect(new QGraphicsOpacityEffect(m_palette));
            m_palette->show();
            m_palette->raise();
        }
        auto *effect = static_cast<QGraphicsOpacityEffect *>(m_palette->graphicsEffect());
        if (!animate) {
            effect->setOpacity(1);
            return;
        }
        effect->setOpacity(0);
        m_fade = new QPropertyAnimation(effect, "opacity", m_palette);
        m_fade->setDuration(fadeMilliseconds);
        m_fade->setEasingCurve(QEasingCurve::OutCubic);
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        m_fade->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    if (!m_palette)
        return;
    QPointer<CommandPalette> leaving = m_palette;
    leaving->setProperty("leaving", true);
    leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_palette = nullptr;
    auto *effect = static_cast<QGraphicsOpacityEffect *>(leaving->graphicsEffect());
    if (!animate || !effect) {
        // Later: the palette may be closing from inside one of its own rows.
        leaving->hide();
        leaving->deleteLater();
        return;
    }
    auto *fade = new QPropertyAnimation(effect, "opacity", leaving);
    fade->setDuration(fadeMilliseconds);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setStartValue(effect->opacity());
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, leaving, [leaving] {
        if (leaving) {
            leaving->hide();
            leaving->deleteLater();
        }
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void StudyWindowView::updateSheet()
{
    if (!m_model)
        return;
    const std::optional<StudySheet> wanted = m_model->sheet();
    if (m_sheet && (!wanted || wanted->id() != m_sheet->sheet().id())) {
        // Replaced or cleared elsewhere: its closing must not clear a new
        // value, so it is cut loose first.
        StudySheetView *closing = m_sheet;
        m_sheet = nullptr;
        closing->disconnect(this);
        closing->close();
        closing->deleteLater();
    }
    if (!wanted || m_sheet)
        return;
    // A sheet asked for before the window is on screen waits for it, so it
    // is always presented on its study window.
    if (!m_shownOnce)
        return;
    if (!StudySheetView::canPresent(*wanted)) {
        // Not built yet: nothing is shown, and the controller holds no sheet
        // that no one could close.
        m_model->setSheet(std::nullopt);
        return;
    }
    m_sheet = new StudySheetView(*m_model, *wanted, window());
    connect(m_sheet, &QDialog::finished, this, [this] {
        StudySheetView *closed = m_sheet;
        m_sheet = nullptr;
        if (closed)
            closed->deleteLater();
        if (m_model)
            m_model->setSheet(std::nullopt);
    });
    // Sized before it is mapped: a window without a window manager keeps
    // the size it was mapped at.
    m_sheet->ensurePolished();
    m_sheet->adjustSize();
    m_sheet->open();
}

CommandPalette *StudyWindowView::palette() const
{
    return m_palette;
}

StudySheetView *StudyWindowView::sheetView() const
{
    return m_sheet;
}

void StudyWindowView::setUndoStack(QUndoStack *stack)
{
    m_undoStack = stack;
    if (m_shownOnce && m_model)
        m_model->setUndoManager(stack);
}

void StudyWindowView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (m_model)
        m_model->setUndoManager(m_undoStack);
    // Once the window is mapped, as a sheet needs its parent on screen.
    QTimer::singleShot(0, this, &StudyWindowView::updateSheet);
}

bool StudyWindowView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_main && event->type() == QEvent::Resize) {
        if (m_screen)
            m_screen->setGeometry(m_main->rect());
        for (QObject *child : m_main->children())
            if (auto *palette = qobject_cast<CommandPalette *>(child))
                palette->setGeometry(m_main->rect());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
