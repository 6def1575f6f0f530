#include "app/window/command_palette.h"

#include "app/design/color.h"
#include "app/design/key_cap.h"
#include "app/design/symbol.h"
#include "app/design/typeface.h"
#include "app/shell/launch_options.h"
#include "app/study/study_model.h"
#include "app/window/answer_view.h"
#include "app/window/hairline.h"
#include "app/window/ink_field.h"
#include "app/window/palette_actions.h"
#include "app/window/palette_asking.h"
#include "app/window/rounded_ground.h"
#include "app/window/row_button.h"
#include "app/design/ink_label.h"
#include "app/window/window_tr.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace velmora {


// A symbol drawn in a colour asked for at every paint.
class PaletteSymbol : public QWidget {
public:
    PaletteSymbol(QString name, qreal size, QColor (*tone)(), QWidget *parent)
        : QWidget(parent), m_name(std::move(name)), m_tone(tone)
    {
        setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Symbol::paint(painter, QRectF(rect()), m_name, m_tone());
    }

private:
    QString m_name;
    QColor (*m_tone)();
};

static QColor transparent()
{
    return Qt::transparent;
}

static InkLabel *passive(InkLabel *label)
{
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// One key hint of the bottom row: the key, then what it does.
static QWidget *hint(const QString &key, const QString &label, QWidget *parent)
{
    auto *both = new QWidget(parent);
    auto *row = new QHBoxLayout(both);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new InkLabel(key, Typeface::system(11.5, QFont::DemiBold), &Color::ink2, both));
    row->addWidget(new InkLabel(label, Typeface::system(11.5), &Color::muted, both));
    return both;
}

CommandPalette::CommandPalette(StudyModel &model, QWidget *parent) : QWidget(parent), m_model(&model)
{
    // The card the palette's parts sit on.
    m_panel = new RoundedGround(16, &Color::card, this);
    m_panel->setFixedWidth(panelWidth);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *query = new QWidget(m_panel);
    query->setFixedHeight(56);
    auto *queryRow = new QHBoxLayout(query);
    queryRow->setContentsMargins(18, 0, 18, 0);
    queryRow->setSpacing(12);
    queryRow->addWidget(new PaletteSymbol(QStringLiteral("magnifyingglass"), 15, &Color::muted, query));
    m_field = new InkField(Typeface::system(17), WindowTr::tr("Do or ask anything"), query);
    m_field->setText(model.paletteQuery());
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->setPaletteQuery(text);
    });
    queryRow->addWidget(m_field, 1);
    auto *chip = new QWidget(query);
    chip->setFixedHeight(22);
    auto *chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(8, 0, 8, 0);
    m_chip = new InkLabel({}, Typeface::system(11.5, QFont::Medium), &Color::ink2, chip);
    chipRow->addWidget(m_chip);
    chip->installEventFilter(this);
    chip->setObjectName(QStringLiteral("chip"));
    queryRow->addWidget(chip);
    column->addWidget(query);
    column->addWidget(new Hairline(m_panel));

    m_scroll = new QScrollArea(m_panel);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *results = new QWidget;
    results->setAutoFillBackground(false);
    m_results = new QVBoxLayout(results);
    m_results->setContentsMargins(0, 0, 0, 10);
    m_results->setSpacing(0);
    m_results->setAlignment(Qt::AlignTop);

    auto *messageBox = new QWidget(results);
    auto *messageInset = new QVBoxLayout(messageBox);
    messageInset->setContentsMargins(20, 20, 20, 20);
    m_message = new InkLabel({}, Typeface::system(13), &Color::ink2, messageBox);
    m_message->setWordWrap(true);
    messageInset->addWidget(m_message);
    m_results->addWidget(messageBox);

    auto *askBox = new QWidget(results);
    auto *askInset = new QVBoxLayout(askBox);
    askInset->setContentsMargins(10, 10, 10, 0);
    m_askRow = new RowButton(8, askBox);
    m_askRow->setFixedHeight(36);
    auto *askRow = new QHBoxLayout(m_askRow);
    askRow->setContentsMargins(10, 0, 10, 0);
    askRow->setSpacing(10);
    askRow->addWidget(new PaletteSymbol(QStringLiteral("text.bubble"), 15, &Color::accentInk, m_askRow));
    m_askText = passive(new InkLabel({}, Typeface::system(13.5), &Color::ink, m_askRow));
    askRow->addWidget(m_askText, 1);
    auto *returnCap = new KeyCap(QStringLiteral("↩"), m_askRow);
    returnCap->setAttribute(Qt::WA_TransparentForMouseEvents);
    askRow->addWidget(returnCap);
    askInset->addWidget(m_askRow);
    connect(m_askRow, &QAbstractButton::clicked, this, [this] { submit(true); });
    m_results->addWidget(askBox);
    m_askRow->setProperty("box", QVariant::fromValue<QObject *>(askBox));

    m_answerRule = new Hairline(results);
    m_results->addWidget(m_answerRule);

    m_heading = new QWidget(results);
    auto *headingBox = new QVBoxLayout(m_heading);
    headingBox->setContentsMargins(20, 12, 20, 4);
    headingBox->addWidget(new InkLabel(WindowTr::tr("Do"), Typeface::system(11.5, QFont::DemiBold), &Color::muted,
                                        m_heading));
    m_results->addWidget(m_heading);
    m_scroll->setWidget(results);
    // Wrapped texts know their height only once laid out: the panel is
    // measured again after each layout of the results.
    results->installEventFilter(this);
    // The scroll area would fill its widget with the window colour.
    results->setAutoFillBackground(false);
    column->addWidget(m_scroll);
    column->addWidget(new Hairline(m_panel));

    auto *hints = new QWidget(m_panel);
    hints->setFixedHeight(36);
    auto *hintRow = new QHBoxLayout(hints);
    hintRow->setContentsMargins(18, 0, 18, 0);
    hintRow->setSpacing(18);
    hintRow->addWidget(hint(QStringLiteral("↑↓"), WindowTr::tr("move"), hints));
    hintRow->addWidget(hint(QStringLiteral("↩"), WindowTr::tr("run"), hints));
    hintRow->addWidget(hint(QStringLiteral("esc"), WindowTr::tr("close"), hints));
    hintRow->addStretch(1);
    hintRow->addWidget(new InkLabel(WindowTr::tr("Answered on this computer"), Typeface::system(11.5), &Color::muted,
                                     hints));
    column->addWidget(hints);

    connect(&model, &StudyModel::paletteQueryChanged, this, &CommandPalette::queryChanged);
    // The table's rows follow the window's state as it changes under them.
    for (auto signal : {&StudyModel::fileChanged, &StudyModel::pendingSelectionChanged,
                        &StudyModel::selectedExcerptChanged, &StudyModel::openInterviewChanged})
        connect(&model, signal, this, &CommandPalette::refresh);
    refresh();
}

QString CommandPalette::chipText(qsizetype interviews)
{
    return WindowTr::tr("All %1 interviews").arg(interviews);
}

QString CommandPalette::chipText() const
{
    return m_chip->text();
}

QString CommandPalette::messageText() const
{
    return m_message->parentWidget()->isVisibleTo(this) ? m_message->text() : QString();
}

QList<CommandPalette::Action> CommandPalette::actions() const
{
    if (!m_model)
        return {};
    QPointer<CommandPalette> self = const_cast<CommandPalette *>(this);
    return PaletteActions::shown(*m_model, {m_model->paletteQuery(), m_answer, m_askedQuestion}, [self] {
        if (self)
            self->close();
    });
}

void CommandPalette::close()
{
    if (!m_model)
        return;
    m_model->setShowPalette(false);
    m_model->setPaletteQuery(QString());
}

void CommandPalette::submit(bool forceAsk)
{
    if (!m_model)
        return;
    const QString q = PaletteActions::trimmed(m_model->paletteQuery());
    const QList<Action> rows = actions();
    if (forceAsk || m_highlighted < 0 || m_highlighted >= rows.size()) {
        if (!q.isEmpty())
            ask(q);
        return;
    }
    // A copy: the command may close the palette under it.
    const std::function<void()> run = rows[m_highlighted].run;
    run();
}

void CommandPalette::ask(const QString &question)
{
    m_askedQuestion = question;
    m_asking = true;
    m_answer.reset();
    // Copies: later edits of the study do not reach a question asked.
    const StudyFile &file = m_model->file();
    const QList<StudyInterview> interviews = PaletteAsking::interviews(file);
    const QString language = PaletteAsking::language(file);
    m_askProblem.reset();
    const int generation = ++m_generation;
    const PaletteAsking::Engine engine = PaletteAsking::current()(question, interviews, language);
    refresh();
    QtConcurrent::run([engine] { return PaletteAsking::run(engine); })
        .then(this, [this, generation](const PaletteAsking::Outcome &outcome) {
            // Only the latest question writes: an earlier one's outcome would
            // show, and could be saved, under another question.
            if (generation != m_generation)
                return;
            if (outcome.answer)
                m_answer = outcome.answer;
            else
                m_askProblem = outcome.problem;
            m_asking = false;
            m_highlighted = 0;
            refresh();
            emit askEnded();
        });
}

void CommandPalette::queryChanged()
{
    if (!m_model)
        return;
    const QString query = m_model->paletteQuery();
    if (m_field->text() != query)
        m_field->setText(query);
    m_highlighted = 0;
    if (query != m_askedQuestion)
        m_answer.reset();
    refresh();
}

void CommandPalette::setHighlighted(int row)
{
    m_highlighted = row;
    refresh();
}

RowButton *CommandPalette::makeCommandRow()
{
    QWidget *results = m_results->parentWidget();
    auto *box = new QWidget(results);
    auto *inset = new QHBoxLayout(box);
    inset->setContentsMargins(10, 0, 10, 0);
    auto *button = new RowButton(8, box);
    button->setFixedHeight(36);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(10, 0, 10, 0);
    InkLabel *title = passive(new InkLabel({}, Typeface::system(13.5), &Color::ink, button));
    row->addWidget(title, 1);
    auto *cap = new KeyCap(QString(), button);
    cap->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(cap);
    inset->addWidget(button);
    m_results->addWidget(box);
    const int index = int(m_rows.size());
    connect(button, &QAbstractButton::clicked, this, [this, index] {
        if (index >= m_shown.size())
            return;
        const std::function<void()> run = m_shown[index].run;
        run();
    });
    m_rows.append(button);
    m_rowTitles.append(title);
    m_rowKeys.append(cap);
    return button;
}

QList<RowButton *> CommandPalette::commandRows() const
{
    return m_rows.mid(0, m_shown.size());
}

void CommandPalette::refresh()
{
    if (!m_model)
        return;
    const QString query = m_model->paletteQuery();
    m_chip->setText(chipText(m_model->file().interviews.size()));
    m_shown = actions();

    m_message->parentWidget()->setVisible(m_asking || m_askProblem);
    if (m_asking) {
        m_message->setText(WindowTr::tr("Reading the interviews for an answer, on this computer."));
        m_message->setInk(&Color::ink2);
    } else if (m_askProblem) {
        m_message->setText(*m_askProblem);
        m_message->setInk(&Color::needsYou);
    }
    const bool settled = !m_asking && !m_askProblem;
    auto *askBox = qobject_cast<QWidget *>(m_askRow->property("box").value<QObject *>());
    askBox->setVisible(settled && !m_answer && !query.isEmpty());
    m_askText->setText(WindowTr::tr("Ask your interviews: “%1”").arg(query));
    m_askRow->setGround(m_highlighted == -1 || m_shown.isEmpty() ? &Color::keptGround : &transparent);

    const bool showAnswer = settled && m_answer.has_value();
    if (m_answerView && (!showAnswer || m_answerView->question() != m_askedQuestion
                         || m_answerView->property("answer").value<qulonglong>() != qulonglong(m_generation))) {
        m_answerView->hide();
        m_answerView->deleteLater();
        m_answerView = nullptr;
    }
    if (showAnswer && !m_answerView) {
        m_answerView = new AnswerView(*m_model, *m_answer, m_askedQuestion, m_results->parentWidget());
        m_answerView->setProperty("answer", qulonglong(m_generation));
        m_results->insertWidget(m_results->indexOf(m_answerRule), m_answerView);
    }
    m_answerRule->setVisible(showAnswer);

    m_heading->setVisible(!m_shown.isEmpty());
    while (m_rows.size() < m_shown.size())
        makeCommandRow();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        QWidget *box = m_rows[i]->parentWidget();
        box->setVisible(i < m_shown.size());
        if (i >= m_shown.size())
            continue;
        m_rowTitles[i]->setText(m_shown[i].title);
        auto *cap = static_cast<KeyCap *>(m_rowKeys[i]);
        cap->setKey(m_shown[i].key);
        cap->setVisible(!m_shown[i].key.isEmpty());
        m_rows[i]->setAccessibleName(m_shown[i].title);
        m_rows[i]->setGround(i == m_highlighted ? &Color::keptGround : &transparent);
    }
    placePanel();
}

void CommandPalette::placePanel()
{
    QWidget *results = m_scroll->widget();
    results->layout()->activate();
    const int content = results->hasHeightForWidth() ? results->heightForWidth(panelWidth)
                                                     : results->sizeHint().height();
    m_scroll->setFixedHeight(std::min(content, resultsHeight));
    // A bar that appears narrows the text, which then needs more height.
    m_scroll->setVerticalScrollBarPolicy(content > resultsHeight ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_panel->layout()->activate();
    const QRect before = m_panel->geometry();
    m_panel->resize(panelWidth, m_panel->layout()->sizeHint().height());
    m_panel->move((width() - panelWidth) / 2, panelTop);
    // The shadow is the overlay's own paint and reaches past the panel: a
    // panel that moves or shrinks leaves it behind unless all is repainted.
    if (m_panel->geometry() != before)
        update();
}

void CommandPalette::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 41)); // black at 16 %
    // The panel's shadow, black at 22 %, 14 down and blurred over 30, drawn
    // here: an effect of its own under the overlay's fade would nest two
    // graphics effects, which Qt does not paint reliably.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    constexpr int steps = 15;
    const QRectF panel = QRectF(m_panel->geometry()).translated(0, 14);
    for (int i = steps; i > 0; --i) {
        const qreal spread = 30.0 * i / steps / 2;
        painter.setBrush(QColor(0, 0, 0, int(0.22 * 255 / steps)));
        painter.drawRoundedRect(panel.adjusted(-spread, -spread, spread, spread), 16 + spread, 16 + spread);
    }
}

void CommandPalette::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void CommandPalette::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

void CommandPalette::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_field->setFocus();
    if (m_model && !m_model->paletteQuery().isEmpty() && LaunchOptions::current().ask)
        submit(true);
}

bool CommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int shown = int(m_shown.size());
        switch (key->key()) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Down:
            setHighlighted(shown == 0 ? -1 : std::min(m_highlighted + 1, shown - 1));
            return true;
        case Qt::Key_Up: {
            const int floor = m_model && !m_model->paletteQuery().isEmpty() ? -1 : 0;
            setHighlighted(std::max(m_highlighted - 1, floor));
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            submit(false);
            return true;
        default:
            break;
        }
    }
    if (watched == m_scroll->widget() && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &CommandPalette::placePanel, Qt::QueuedConnection);
    if (watched->objectName() == QLatin1String("chip") && event->type() == QEvent::Paint) {
        auto *chip = static_cast<QWidget *>(watched);
        QPainter painter(chip);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(chip->rect()), 6, 6);
        painter.fillPath(shape, Color::chip());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
