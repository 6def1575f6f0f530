#include "app/window/name_speakers_sheet.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/best_quote.h"
#include "app/study/study_model.h"
#include "app/window/capped_scroll_area.h"
#include "app/window/rounded_ground.h"
#include "app/window/sheet_parts.h"
#include "app/window/sheet_title.h"
#include "app/window/window_tr.h"
#include "core/study/people.h"
#include "core/transcripts/spelled_number_format.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

// One choice of the role control: the chosen one lies on the card.
class Segment : public QAbstractButton {
public:
    Segment(const QString &text, QWidget *parent) : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        setFont(Typeface::system(12));
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override { return {QFontMetrics(font()).horizontalAdvance(text()) + 20, 22}; }

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 5, 5);
            painter.fillPath(shape, Color::card());
        }
        painter.setPen(isChecked() ? Color::ink() : Color::ink2());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

InkLabel *makeSampleLabel(QWidget *parent)
{
    auto *label = new InkLabel({}, Typeface::caslon(14), &Color::ink, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// --- The sheet ------------------------------------------------------------------

NameSpeakersSheet::NameSpeakersSheet(StudyModel &model, const QUuid &interviewID, std::function<void()> done,
                                     QWidget *parent)
    : QWidget(parent), m_model(&model), m_interviewID(interviewID), m_close(std::move(done))
{
    QVBoxLayout *column = SheetParts::column(this, 16);
    auto *title = new SheetTitle(WindowTr::tr("Who is who?"),
                                 detail(model.interview(interviewID), model.people(interviewID)), this);
    m_detail = title->detailLabel();
    column->addWidget(title);

    m_list = new CappedScrollArea(380, this);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *boxes = new QWidget;
    m_boxes = SheetParts::column(boxes, 10);
    m_boxes->addStretch(1);
    m_list->setContent(boxes);
    column->addWidget(m_list);

    m_voices = new QWidget(this);
    QVBoxLayout *voices = SheetParts::column(m_voices, 16);
    for (int i = 0; i < 2; ++i) {
        auto *box = new RoundedGround(8, &Color::paper, m_voices);
        QVBoxLayout *inside = SheetParts::column(box, 4);
        inside->setContentsMargins(12, 12, 12, 12);
        m_voiceLabels[i] = new InkLabel({}, Typeface::system(12, QFont::DemiBold), &Color::ink2, box);
        m_voiceSamples[i] = makeSampleLabel(box);
        inside->addWidget(m_voiceLabels[i]);
        inside->addWidget(m_voiceSamples[i]);
        voices->addWidget(box);
    }
    column->addWidget(m_voices);

    m_swap = SheetParts::quietButton(WindowTr::tr("Swap Them"));
    connect(m_swap, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->swapSpeakers(m_interviewID);
    });
    m_done = SheetParts::primaryButton(WindowTr::tr("Done"));
    connect(m_done, &QPushButton::clicked, this, [this] { m_close(); });
    column->addWidget(SheetParts::buttonRow({m_swap}, {m_done}));

    connect(&model, &StudyModel::fileChanged, this, &NameSpeakersSheet::refresh);
    refresh();
}

QString NameSpeakersSheet::detail(const std::optional<InterviewRecord> &interview,
                                  const std::optional<QList<Person>> &people)
{
    if (!interview || !people || !interview->sourceBookmark)
        return WindowTr::tr("Velmora took the speaker asking the questions for the interviewer. Swap them if that's "
                            "the other way round.");
    qsizetype voices = 0;
    for (const Person &person : *people)
        voices += person.voices.size();
    QString count = QString::number(voices);
    if (voices <= 10) {
        if (const std::optional<QString> words = SpelledNumberFormat(QLocale().bcp47Name()).spellOut(voices))
            count = *words;
    }
    return (voices == 1 ? WindowTr::tr("Velmora heard %1 voice and took the one asking the most questions for the "
                                       "interviewer. Say who each is, and merge two voices that are one person. You "
                                       "can change this later.")
                        : WindowTr::tr("Velmora heard %1 voices and took the one asking the most questions for the "
                                       "interviewer. Say who each is, and merge two voices that are one person. You "
                                       "can change this later."))
        .arg(count);
}

QString NameSpeakersSheet::sample(const std::optional<Turn> &turn)
{
    if (!turn)
        return WindowTr::tr("No words heard from this voice.");
    const QStringList sentences = BestQuote::sentences(turn->text);
    return QStringLiteral("“") + (sentences.isEmpty() ? turn->text : sentences.first()) + QStringLiteral("”");
}

std::optional<Turn> NameSpeakersSheet::firstTurn(const InterviewRecord &interview, const QList<QString> &voices)
{
    if (!interview.transcript)
        return std::nullopt;
    for (const Turn &turn : interview.transcript->turns) {
        if (turn.voice && voices.contains(*turn.voice))
            return turn;
    }
    return std::nullopt;
}

qsizetype NameSpeakersSheet::turnCount(const InterviewRecord &interview, const QList<QString> &voices)
{
    if (!interview.transcript)
        return 0;
    return std::count_if(interview.transcript->turns.cbegin(), interview.transcript->turns.cend(),
                         [&](const Turn &turn) { return turn.voice && voices.contains(*turn.voice); });
}

QString NameSpeakersSheet::countLine(qsizetype turns, qsizetype voices)
{
    QString line = (turns == 1 ? WindowTr::tr("%1 turn") : WindowTr::tr("%1 turns")).arg(turns);
    if (voices >= 2)
        line += WindowTr::tr(" · %1 voices merged").arg(voices);
    return line;
}

void NameSpeakersSheet::editPeople(const QString &name,
                                   const std::function<QList<Person>(const QList<Person> &, const QString &)> &edit)
{
    if (!m_model)
        return;
    const std::optional<InterviewRecord> interview = m_model->interview(m_interviewID);
    // The people as shown: the derived ones until the first edit stores them.
    const std::optional<QList<Person>> people = m_model->people(m_interviewID);
    if (interview && people)
        m_model->setPeople(m_interviewID, edit(*people, interview->code), name);
}

void NameSpeakersSheet::setRole(const QString &code, SpeakerRole role)
{
    editPeople(WindowTr::tr("Change Speaker"), [&](const QList<Person> &people, const QString &interview) {
        return People::setting(people, code, role, interview);
    });
}

void NameSpeakersSheet::mergePerson(const QString &code, const QString &into)
{
    editPeople(WindowTr::tr("Merge Voices"), [&](const QList<Person> &people, const QString &interview) {
        return People::merging(people, code, into, interview);
    });
}

void NameSpeakersSheet::refresh()
{
    if (!m_model)
        return;
    const std::optional<InterviewRecord> interview = m_model->interview(m_interviewID);
    const std::optional<QList<Person>> people = m_model->people(m_interviewID);
    m_detail->setText(detail(interview, people));
    const bool withPeople = interview && people;
    m_list->setVisible(withPeople);
    m_voices->setVisible(!withPeople);
    m_swap->setVisible(!withPeople);
    if (withPeople) {
        // Boxes are kept and filled again in place: a box's own control may
        // be what changed the people.
        while (m_personBoxes.size() < people->size()) {
            auto *box = new PersonBox(*this, m_list->widget());
            m_boxes->insertWidget(m_boxes->count() - 1, box);
            m_personBoxes.append(box);
        }
        m_shown = people->size();
        for (qsizetype i = 0; i < m_personBoxes.size(); ++i) {
            m_personBoxes[i]->setVisible(i < m_shown);
            if (i < m_shown)
                m_personBoxes[i]->present((*people)[i], *people, *interview);
        }
        m_list->updateGeometry();
        return;
    }
    m_shown = 0;
    const auto firstOf = [&](SpeakerRole role) -> std::optional<Turn> {
        if (!interview || !interview->transcript)
            return std::nullopt;
        for (const Turn &turn : interview->transcript->turns) {
            if (turn.speaker == role)
                return turn;
        }
        return std::nullopt;
    };
    m_voiceLabels[0]->setText(WindowTr::tr("Interviewer"));
    m_voiceSamples[0]->setText(sample(firstOf(SpeakerRole::interviewer)));
    m_voiceLabels[1]->setText(interview ? interview->code : WindowTr::tr("Participant"));
    m_voiceSamples[1]->setText(sample(firstOf(SpeakerRole::participant)));
}

QList<PersonBox *> NameSpeakersSheet::boxes() const
{
    return m_personBoxes.mid(0, m_shown);
}

QStringList NameSpeakersSheet::voiceTexts() const
{
    if (m_voices->isHidden())
        return {};
    return {m_voiceLabels[0]->text(), m_voiceSamples[0]->text(), m_voiceLabels[1]->text(), m_voiceSamples[1]->text()};
}

// --- A person's box ---------------------------------------------------------------

PersonBox::PersonBox(NameSpeakersSheet &sheet, QWidget *parent)
    : RoundedGround(8, &Color::paper, parent), m_sheet(sheet)
{
    QVBoxLayout *column = SheetParts::column(this, 8);
    column->setContentsMargins(12, 12, 12, 12);
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_code = new InkLabel({}, Typeface::system(13, QFont::DemiBold), &Color::ink, header);
    m_count = new InkLabel({}, Typeface::system(12), &Color::muted, header);
    row->addWidget(m_code);
    row->addWidget(m_count);
    row->addStretch(1);

    m_roles = new RoundedGround(7, &Color::chip, header);
    auto *roles = new QHBoxLayout(m_roles);
    roles->setContentsMargins(0, 0, 0, 0);
    roles->setSpacing(0);
    m_interviewer = new Segment(WindowTr::tr("Interviewer"), m_roles);
    m_participant = new Segment(WindowTr::tr("Participant"), m_roles);
    roles->addWidget(m_interviewer);
    roles->addWidget(m_participant);
    for (auto [button, role] : {std::pair{m_interviewer, SpeakerRole::interviewer},
                                std::pair{m_participant, SpeakerRole::participant}}) {
        connect(button, &QAbstractButton::clicked, this, [this, role = role] {
            if (m_person.role != role)
                m_sheet.setRole(m_person.code, role);
        });
    }
    row->addWidget(m_roles);

    m_same = SheetParts::quietButton(WindowTr::tr("Same Person As"));
    m_same->setToolTip(WindowTr::tr("Two voices that are one person become one, keeping the other's role"));
    m_menu = new QMenu(m_same);
    m_same->setMenu(m_menu);
    // Filled as it opens, never while one of its items is running.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { sameMenu(); });
    row->addWidget(m_same);
    column->addWidget(header);

    m_sample = makeSampleLabel(this);
    column->addWidget(m_sample);
}

void PersonBox::present(const Person &person, const QList<Person> &people, const InterviewRecord &interview)
{
    m_person = person;
    m_others.clear();
    for (const Person &other : people) {
        if (other.code != person.code)
            m_others.append(other.code);
    }
    m_code->setText(person.code);
    m_count->setText(NameSpeakersSheet::countLine(NameSpeakersSheet::turnCount(interview, person.voices),
                                                  person.voices.size()));
    m_interviewer->setChecked(person.role == SpeakerRole::interviewer);
    m_participant->setChecked(person.role == SpeakerRole::participant);
    m_roles->setAccessibleName(WindowTr::tr("Role of %1").arg(person.code));
    m_interviewer->setAccessibleName(WindowTr::tr("Role of %1: Interviewer").arg(person.code));
    m_participant->setAccessibleName(WindowTr::tr("Role of %1: Participant").arg(person.code));
    m_same->setEnabled(people.size() >= 2);
    m_same->setAccessibleName(WindowTr::tr("%1 is the same person as").arg(person.code));
    m_sample->setText(NameSpeakersSheet::sample(NameSpeakersSheet::firstTurn(interview, person.voices)));
    setAccessibleName(person.code);
}

QAbstractButton *PersonBox::roleButton(SpeakerRole role) const
{
    return role == SpeakerRole::interviewer ? m_interviewer : m_participant;
}

QMenu *PersonBox::sameMenu()
{
    m_menu->clear();
    for (const QString &other : std::as_const(m_others)) {
        const QString from = m_person.code;
        m_menu->addAction(SheetParts::menuText(other), this, [this, from, other] { m_sheet.mergePerson(from, other); });
    }
    return m_menu;
}


} // namespace velmora
