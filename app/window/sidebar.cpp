#include "app/window/sidebar.h"

#include "app/design/color.h"
#include "app/design/symbol.h"
#include "app/design/typeface.h"
#include "app/design/user_settings.h"
#include "app/study/study_model.h"
#include "app/study/theme_models.h"
#include "app/window/ink_field.h"
#include "app/window/row_button.h"
#include "app/window/status_words.h"
#include "app/design/ink_label.h"
#include "app/window/window_tr.h"
#include "core/exports/methods_record.h"
#include "core/study/clock.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

// The place's symbol, tinted at every paint.
class SymbolView : public QWidget {
public:
    SymbolView(QString name, QWidget *parent) : QWidget(parent), m_name(std::move(name))
    {
        setFixedSize(18, 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Symbol::paint(painter, QRectF(2.5, 2.5, 13, 13), m_name, Color::ink2());
    }

private:
    QString m_name;
};

static QColor transparent()
{
    return Qt::transparent;
}

static InkLabel *label(const QString &text, const QFont &font, std::function<QColor()> tone, QWidget *parent)
{
    auto *made = new InkLabel(text, font, std::move(tone), parent);
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    return made;
}

Sidebar::Sidebar(StudyModel &model, QWidget *parent) : QWidget(parent), m_model(&model)
{
    setFixedWidth(columnWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(2);
    column->addSpacing(40);

    auto *header = new QWidget(this);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(8, 0, 8, 16);
    headerColumn->setSpacing(2);
    m_name = new InkLabel({}, Typeface::system(15, QFont::DemiBold), &Color::ink, header);
    m_name->setWordWrap(true);
    m_name->setToolTip(WindowTr::tr("Double-click to rename"));
    m_name->installEventFilter(this);
    m_nameField = new InkField(m_name->font(), WindowTr::tr("Study name"), header);
    m_nameField->hide();
    connect(m_nameField, &QLineEdit::returnPressed, this, &Sidebar::commitName);
    m_count = new InkLabel({}, Typeface::system(11.5), &Color::muted, header);
    headerColumn->addWidget(m_name);
    headerColumn->addWidget(m_nameField);
    headerColumn->addWidget(m_count);
    column->addWidget(header);

    for (Place place : allPlaces()) {
        auto *button = new RowButton(7, this);
        button->setFixedHeight(30);
        button->setAccessibleName(placeName(place));
        auto *row = new QHBoxLayout(button);
        row->setContentsMargins(8, 0, 8, 0);
        row->setSpacing(10);
        row->addWidget(new SymbolView(placeSymbol(place), button));
        InkLabel *name = label(placeName(place), Typeface::system(13.5), &Color::ink, button);
        row->addWidget(name);
        row->addStretch(1);
        InkLabel *badge = label({}, Typeface::system(11.5), &Color::muted, button);
        row->addWidget(badge);
        connect(button, &QAbstractButton::clicked, this, [this, place] {
            if (!m_model)
                return;
            m_model->setPlace(place);
            if (place == Place::sessions)
                m_model->setOpenInterview(std::nullopt);
        });
        m_places.append({place, button, name, badge});
        column->addWidget(button);
    }

    m_heading = new QWidget(this);
    auto *headingBox = new QVBoxLayout(m_heading);
    headingBox->setContentsMargins(8, 22, 8, 6);
    headingBox->addWidget(new InkLabel(WindowTr::tr("Interviews"), Typeface::system(11, QFont::DemiBold),
                                        &Color::muted, m_heading));
    column->addWidget(m_heading);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *rows = new QWidget;
    rows->setAutoFillBackground(false);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(rows);
    // The scroll area would fill its widget with the window colour.
    rows->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    // The flexible gap while the list is hidden: without it the header
    // would take the height and the footer would rise.
    column->addStretch(0);

    m_problem = new QWidget(this);
    auto *problemBox = new QVBoxLayout(m_problem);
    problemBox->setContentsMargins(8, 8, 8, 8);
    m_problemText = new InkLabel({}, Typeface::system(12), &Color::needsYou, m_problem);
    m_problemText->setWordWrap(true);
    m_problemText->setAlignment(Qt::AlignHCenter);
    problemBox->addWidget(m_problemText);
    m_problem->setAutoFillBackground(false);
    m_problem->installEventFilter(this);
    column->addWidget(m_problem);
    column->addSpacing(8);

    m_footer = new QWidget(this);
    auto *footerBox = new QVBoxLayout(m_footer);
    footerBox->setContentsMargins(0, 0, 0, 20);
    footerBox->setSpacing(4);
    m_footerFirst = new InkLabel({}, Typeface::system(12), &Color::muted, m_footer);
    m_footerSecond = new InkLabel({}, Typeface::system(12), &Color::muted, m_footer);
    for (InkLabel *line : {m_footerFirst, m_footerSecond}) {
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignHCenter);
        footerBox->addWidget(line);
    }
    m_footer->setToolTip(WindowTr::tr("File › Methods Record shows the study's whole history."));
    // The theme-model choice is a setting, read again whenever the footer
    // is drawn.
    m_footer->installEventFilter(this);
    connect(&UserSettings::shared(), &UserSettings::changed, m_footer, [this](const QString &key) {
        if (key.startsWith(QLatin1String("themes.")))
            updateFooter();
    });
    column->addWidget(m_footer);

    for (auto signal : {&StudyModel::fileChanged, &StudyModel::placeChanged, &StudyModel::openInterviewChanged,
                        &StudyModel::saveProblemChanged})
        connect(&model, signal, this, &Sidebar::refresh);
    refresh();
}

QString Sidebar::placeName(Place place)
{
    switch (place) {
    case Place::inbox:
        return WindowTr::tr("Inbox");
    case Place::sessions:
        return WindowTr::tr("Sessions");
    case Place::codebook:
        return WindowTr::tr("Codebook");
    case Place::report:
        return WindowTr::tr("Report");
    }
    Q_UNREACHABLE();
}

QString Sidebar::placeSymbol(Place place)
{
    switch (place) {
    case Place::inbox:
        return QStringLiteral("tray");
    case Place::sessions:
        return QStringLiteral("waveform");
    case Place::codebook:
        return QStringLiteral("square.grid.2x2");
    case Place::report:
        return QStringLiteral("doc.text");
    }
    Q_UNREACHABLE();
}

Sidebar::Badge Sidebar::badge(const StudyModel &model, Place place)
{
    const StudyFile &file = model.file();
    switch (place) {
    case Place::inbox: {
        const qsizetype n = model.suggestionsToReview().size() + model.worthALook().size();
        return n > 0 ? Badge{QString::number(n), true} : Badge{};
    }
    case Place::sessions:
        return {QString::number(file.interviews.size())};
    case Place::codebook:
        return {QString::number(file.codebook.themes.size())};
    case Place::report:
        return file.report.findings.isEmpty() ? Badge{} : Badge{WindowTr::tr("Draft")};
    }
    Q_UNREACHABLE();
}

QString Sidebar::statusWord(const InterviewRecord &interview)
{
    const InterviewStatus &status = interview.status;
    switch (status.kind) {
    case InterviewStatus::Case::transcribing:
    case InterviewStatus::Case::suggesting:
        return WindowTr::tr("%1%").arg(StatusWords::percent(status.progress));
    case InterviewStatus::Case::couldNotTranscribe:
        return WindowTr::tr("Needs you");
    case InterviewStatus::Case::waiting:
        return WindowTr::tr("Waiting");
    case InterviewStatus::Case::findingSpeakers:
        return WindowTr::tr("Speakers");
    case InterviewStatus::Case::namingSpeakers:
    case InterviewStatus::Case::ready:
        return interview.duration ? Clock::minutes(*interview.duration) : QString();
    }
    return {};
}

QString Sidebar::countLine(qsizetype interviews)
{
    return interviews == 1 ? WindowTr::tr("1 interview") : WindowTr::tr("%1 interviews").arg(interviews);
}

QStringList Sidebar::footerLines(const StudyFile &study)
{
    QStringList lines{MethodsRecord::footer(study)};
    const ThemeChoice choice = ThemeModels::choice();
    // A stored cloud choice runs on this computer, like the default.
    if (!study.isSample && choice == ThemeChoice::ownAccount)
        lines.append(ThemeModels::footer());
    return lines;
}

Sidebar::InterviewRow Sidebar::makeInterviewRow()
{
    auto *button = new RowButton(7);
    button->setMinimumHeight(29);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    InkLabel *code = label({}, Typeface::system(13, QFont::DemiBold), &Color::ink, button);
    InkLabel *role = label({}, Typeface::system(13), &Color::ink2, button);
    role->setWordWrap(true);
    role->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    InkLabel *status = label({}, Typeface::system(11.5), &Color::muted, button);
    status->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(code);
    row->addWidget(role, 1);
    row->addSpacing(4);
    row->addWidget(status);
    const int index = int(m_rows.size());
    connect(button, &QAbstractButton::clicked, this, [this, index] {
        if (!m_model || index >= m_rows.size())
            return;
        m_model->setPlace(Place::sessions);
        m_model->setOpenInterview(m_rows[index].id);
    });
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this,
            [this, index, button](const QPoint &at) { showMenu(index, button->mapToGlobal(at)); });
    m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, button);
    return {button, code, role, status, {}};
}

QMenu *Sidebar::interviewMenu(const QUuid &interview, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const std::optional<InterviewRecord> record = m_model ? m_model->interview(interview) : std::nullopt;
    const QString code = record ? record->code : QString();
    QPointer<StudyModel> model = m_model;
    auto set = [model](StudySheet sheet) {
        return [model, sheet] {
            if (model)
                model->setSheet(sheet);
        };
    };
    // A code is shown as typed: "&" would otherwise mark a mnemonic.
    QString shown = code;
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    menu->addAction(WindowTr::tr("Describe %1…").arg(shown), set(StudySheet::interviewRole(interview)));
    QAction *who = menu->addAction(WindowTr::tr("Who Is Who…"), set(StudySheet::nameSpeakers(interview)));
    who->setEnabled(record && record->transcript.has_value());
    menu->addAction(WindowTr::tr("Memo…"), set(StudySheet::interviewMemo(interview)));
    menu->addSeparator();
    menu->addAction(WindowTr::tr("Remove from Study…"), set(StudySheet::removeInterview(interview)));
    return menu;
}

void Sidebar::showMenu(int row, const QPoint &at)
{
    if (row >= m_rows.size())
        return;
    QMenu *menu = interviewMenu(m_rows[row].id, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

void Sidebar::refresh()
{
    if (!m_model)
        return;
    const StudyFile &file = m_model->file();
    const Place place = m_model->place();
    const std::optional<QUuid> open = m_model->openInterview();

    m_name->setText(file.name);
    m_name->setVisible(!m_renaming);
    m_nameField->setVisible(m_renaming);
    m_count->setText(countLine(file.interviews.size()));

    for (const PlaceRow &row : std::as_const(m_places)) {
        const bool selected = place == row.place && (row.place != Place::sessions || !open);
        row.button->setSelected(selected);
        row.button->setGround(selected ? &Color::chip : &transparent);
        row.name->setFont(Typeface::system(13.5, selected ? QFont::DemiBold : QFont::Normal));
        const Badge shown = badge(*m_model, row.place);
        row.badge->setText(shown.text);
        row.badge->setVisible(!shown.text.isEmpty());
        // Muted ink is too faint on the chip of a selected row.
        row.badge->setInk(shown.accent ? &Color::accentInk : selected ? &Color::ink2 : &Color::muted);
        row.badge->setFont(Typeface::system(11.5, shown.accent ? QFont::DemiBold : QFont::Normal));
    }

    const bool any = !file.interviews.isEmpty();
    m_heading->setVisible(any);
    m_scroll->setVisible(any);
    while (m_rows.size() < file.interviews.size())
        m_rows.append(makeInterviewRow());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        InterviewRow &row = m_rows[i];
        // Surplus rows are hidden, not deleted: one may have its menu open.
        row.button->setVisible(i < file.interviews.size());
        if (i >= file.interviews.size())
            continue;
        const InterviewRecord &interview = file.interviews[i];
        row.id = interview.id;
        const bool selected = place == Place::sessions && open == interview.id;
        // Muted ink is too faint on the chip of a selected row.
        if (selected != row.button->isSelected())
            row.status->setInk(selected ? &Color::ink2 : &Color::muted);
        row.button->setSelected(selected);
        row.button->setGround(selected ? &Color::chip : &transparent);
        row.button->setAccessibleName(interview.title());
        row.code->setText(interview.code);
        row.role->setText(interview.role);
        row.role->setVisible(!interview.role.isEmpty());
        row.status->setText(statusWord(interview));
    }

    const std::optional<QString> problem = m_model->saveProblem();
    m_problem->setVisible(problem.has_value());
    m_problemText->setText(problem.value_or(QString()));

    updateFooter();
}

void Sidebar::updateFooter()
{
    if (!m_model)
        return;
    const QStringList lines = footerLines(m_model->file());
    // Unchanged texts are left alone, so a paint that reads them settles.
    if (m_footerFirst->text() != lines.value(0))
        m_footerFirst->setText(lines.value(0));
    if (m_footerSecond->text() != lines.value(1))
        m_footerSecond->setText(lines.value(1));
    m_footerSecond->setVisible(lines.size() > 1);
    m_footer->setAccessibleName(lines.join(QLatin1Char('\n')));
}

void Sidebar::startRenaming()
{
    if (!m_model)
        return;
    m_nameField->setText(m_model->file().name);
    m_renaming = true;
    refresh();
    // The double-click that showed the field is where typing goes next.
    m_nameField->setFocus(Qt::MouseFocusReason);
}

void Sidebar::commitName()
{
    if (!m_model || !m_renaming)
        return;
    const QString name = m_nameField->text();
    // Stored as typed; only an empty field keeps the old name.
    m_model->change(WindowTr::tr("Rename Study"), std::nullopt, [name](StudyFile &study) {
        if (!name.isEmpty())
            study.name = name;
    });
    m_renaming = false;
    refresh();
}

RowButton *Sidebar::placeRow(Place place) const
{
    for (const PlaceRow &row : m_places)
        if (row.place == place)
            return row.button;
    return nullptr;
}

QList<RowButton *> Sidebar::interviewRows() const
{
    QList<RowButton *> shown;
    const qsizetype count = m_model ? m_model->file().interviews.size() : 0;
    for (qsizetype i = 0; i < count && i < m_rows.size(); ++i)
        shown.append(m_rows[i].button);
    return shown;
}

QLabel *Sidebar::nameLabel() const
{
    return m_name;
}

void Sidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::sidebarGround());
}

bool Sidebar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name && event->type() == QEvent::MouseButtonDblClick) {
        startRenaming();
        return true;
    }
    if (watched == m_footer && event->type() == QEvent::Paint)
        updateFooter();
    if (watched == m_problem && event->type() == QEvent::Paint) {
        QPainter painter(m_problem);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::needsYouGround());
        painter.drawRoundedRect(QRectF(m_problem->rect()), 8, 8);
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
