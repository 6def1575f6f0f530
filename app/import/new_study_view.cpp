#include "app/import/new_study_view.h"

#include "app/design/card_ground.h"
#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/primary_button_style.h"
#include "app/design/quiet_button_style.h"
#include "app/design/symbol.h"
#include "app/design/typeface.h"
#include "app/import/imported_files.h"
#include "app/import/import_tr.h"
#include "app/import/interview_card.h"
#include "app/import/languages.h"
#include "app/study/study_model.h"
#include "core/transcripts/spelled_number_format.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int emptyDropHeight = 220;
constexpr int dropHeight = 50;

QString capitalisedWords(const QString &text)
{
    QStringList words = text.split(u' ');
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1);
    }
    return words.join(u' ');
}

// The dashed box that takes drops and clicks.
class DropZone : public QAbstractButton {
public:
    explicit DropZone(const bool &dropping, QWidget *parent = nullptr) : QAbstractButton(parent), m_dropping(dropping)
    {
        setText(ImportTr::tr("Drop audio, video or transcripts here"));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {400, minimumHeight()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        if (m_dropping)
            painter.fillPath(box, Color::keptGround());
        QPen pen(m_dropping ? Color::accentInk() : Color::suggestedInk(), 1);
        pen.setDashPattern({4, 3});
        painter.setPen(pen);
        painter.drawPath(box);
        painter.setFont(Typeface::system(13));
        painter.setPen(Color::muted());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text());
    }

private:
    const bool &m_dropping;
};

// The question field's card: a rounded ground with a hairline edge.
class FieldCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        CardGround::paint(painter, QRectF(rect()), 10, Color::card());
    }
};

// The rule over the plan.
class PlanBand : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRectF(0, 0, width(), 0.5), Color::hairline()); }
};

} // namespace

// One step of the plan: a numbered badge, checked once done, and its words.
class PlanStep : public QWidget {
public:
    PlanStep(int number, const QString &title, const QString &detail, QWidget *parent = nullptr)
        : QWidget(parent), m_number(number)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The badge is painted in the first 18 points, 10 before the words.
        row->addSpacing(28);
        auto *text = new QVBoxLayout;
        text->setSpacing(4);
        text->addWidget(new InkLabel(title, Typeface::system(13, QFont::DemiBold), &Color::ink));
        auto *words = new InkLabel(detail, Typeface::system(12), &Color::ink2);
        words->setWordWrap(true);
        text->addWidget(words);
        text->addStretch(1);
        row->addLayout(text, 1);
    }

    bool done() const { return m_done; }
    void setDone(bool done)
    {
        if (done != m_done) {
            m_done = done;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF badge(0, 0, 18, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_done ? Color::accentInk() : Color::chip());
        painter.drawEllipse(badge);
        if (m_done) {
            Symbol::paint(painter, badge.adjusted(4.5, 4.5, -4.5, -4.5), QStringLiteral("checkmark"), Color::onAccent());
        } else {
            painter.setFont(Typeface::system(10.5, QFont::DemiBold));
            painter.setPen(Color::ink2());
            painter.drawText(badge, Qt::AlignCenter, QString::number(m_number));
        }
    }

private:
    int m_number;
    bool m_done = false;
};

QString NewStudyView::headline(int interviews, bool working, const QString &locale)
{
    if (interviews == 0)
        return ImportTr::tr("Drop your interviews here.");
    // The promise of what comes next holds only while work is still to come.
    if (interviews == 1)
        return working ? ImportTr::tr("One interview in. Your first passages in a few minutes.")
                       : ImportTr::tr("One interview in.");
    QString count = QString::number(interviews);
    if (interviews <= 10) {
        if (const auto words = SpelledNumberFormat(locale).spellOut(interviews))
            count = capitalisedWords(*words);
    }
    return working ? ImportTr::tr("%1 interviews in. Your first themes in a few minutes.").arg(count)
                   : ImportTr::tr("%1 interviews in.").arg(count);
}

NewStudyView::NewStudyView(StudyModel &model, QWidget *parent) : QWidget(parent), m_model(&model)
{
    setAcceptDrops(true);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *upper = new QHBoxLayout;
    upper->setContentsMargins(92, 56, 92, 0);
    upper->setSpacing(64);

    auto *leftHolder = new QWidget;
    leftHolder->setMaximumWidth(410);
    auto *left = new QVBoxLayout(leftHolder);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    QFont kicker = Typeface::system(11.5, QFont::DemiBold);
    kicker.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    left->addWidget(new InkLabel(ImportTr::tr("NEW STUDY"), kicker, &Color::ink2));
    left->addSpacing(10);
    m_headline = new InkLabel(QString(), Typeface::caslon(38, 500), &Color::ink);
    m_headline->setWordWrap(true);
    left->addWidget(m_headline);
    left->addSpacing(14);
    m_intro = new InkLabel(QString(), Typeface::system(14), &Color::ink2);
    m_intro->setWordWrap(true);
    left->addWidget(m_intro);
    left->addSpacing(24);
    left->addWidget(new InkLabel(ImportTr::tr("What did you want to find out?"), Typeface::system(13, QFont::DemiBold),
                                 &Color::ink));
    left->addSpacing(8);
    auto *fieldCard = new FieldCard;
    auto *fieldLayout = new QVBoxLayout(fieldCard);
    fieldLayout->setContentsMargins(14, 14, 14, 14);
    m_question = new QPlainTextEdit;
    m_question->setFrameShape(QFrame::NoFrame);
    m_question->setFont(Typeface::system(14));
    m_question->setPlaceholderText(
        ImportTr::tr("Why do people stop using budgeting apps, and what would bring them back?"));
    m_question->viewport()->setAutoFillBackground(false);
    // No style sheet: it would replace the palette's inks with its own.
    m_question->setAutoFillBackground(false);
    const int line = QFontMetrics(m_question->font()).lineSpacing();
    m_question->setFixedHeight(line * 3 + 8);
    connect(m_question->document(), &QTextDocument::contentsChanged, this, [this, line] {
        const int lines = std::clamp(int(m_question->document()->size().height()), 3, 5);
        m_question->setFixedHeight(line * lines + 8);
    });
    connect(m_question, &QPlainTextEdit::textChanged, this, [this] {
        if (m_model)
            m_model->setQuestion(m_question->toPlainText());
    });
    // What is typed between focusing the field and leaving it is one step.
    m_question->installEventFilter(this);
    fieldLayout->addWidget(m_question);
    left->addWidget(fieldCard);
    left->addSpacing(6);
    left->addWidget(new InkLabel(ImportTr::tr("Optional. You can change it later."), Typeface::system(12), &Color::muted));
    left->addSpacing(18);
    auto *languageRow = new QHBoxLayout;
    languageRow->setSpacing(8);
    languageRow->addWidget(new InkLabel(ImportTr::tr("The interviews are in"), Typeface::system(12.5), &Color::ink2));
    m_language = new QComboBox;
    m_language->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const Languages::Language &language : Languages::all())
        m_language->addItem(language.name, language.code);
    connect(m_language, &QComboBox::activated, this, &NewStudyView::chooseLanguage);
    languageRow->addWidget(m_language);
    languageRow->addStretch(1);
    left->addLayout(languageRow);
    left->addSpacing(24);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_continue = new QPushButton(ImportTr::tr("Continue"));
    PrimaryButtonStyle::apply(m_continue);
    connect(m_continue, &QPushButton::clicked, this, [this] {
        if (!m_model)
            return;
        m_model->change(ImportTr::tr("Continue"), std::nullopt, [](StudyFile &file) { file.setupFinished = true; });
        m_model->setPlace(Place::inbox);
    });
    buttons->addWidget(m_continue);
    m_choose = new QPushButton;
    QuietButtonStyle::apply(m_choose);
    connect(m_choose, &QPushButton::clicked, this, [this] {
        if (m_model)
            chooseFiles(*m_model);
    });
    buttons->addWidget(m_choose);
    buttons->addStretch(1);
    left->addLayout(buttons);
    left->addStretch(1);
    upper->addWidget(leftHolder, 1, Qt::AlignTop);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumWidth(400);
    scroll->viewport()->setAutoFillBackground(false);
    auto *cardsHolder = new QWidget;
    cardsHolder->setAutoFillBackground(false);
    m_cardColumn = new QVBoxLayout(cardsHolder);
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(10);
    m_dropZone = new DropZone(m_dropping);
    connect(m_dropZone, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            chooseFiles(*m_model);
    });
    m_cardColumn->addWidget(m_dropZone);
    m_cardColumn->addStretch(1);
    scroll->setWidget(cardsHolder);
    // Setting the widget turns its window-coloured fill back on.
    cardsHolder->setAutoFillBackground(false);
    upper->addWidget(scroll, 1);
    root->addLayout(upper, 1);

    auto *band = new PlanBand;
    auto *plan = new QHBoxLayout(band);
    plan->setContentsMargins(26, 24, 26, 24);
    plan->setSpacing(24);
    const std::pair<QString, QString> steps[] = {
        {ImportTr::tr("Transcribe"), ImportTr::tr("Word for word, with who said what.")},
        {ImportTr::tr("Suggest codes"), ImportTr::tr("Passages worth keeping, for you to accept.")},
        {ImportTr::tr("Group into themes"), ImportTr::tr("A codebook you can rename and merge, moving passages between themes.")},
        {ImportTr::tr("Write it up"), ImportTr::tr("A report where every claim links to its quote.")},
    };
    for (int i = 0; i < 4; ++i) {
        auto *step = new PlanStep(i + 1, steps[i].first, steps[i].second);
        plan->addWidget(step, 1, Qt::AlignTop);
        m_steps.append(step);
    }
    auto *lower = new QHBoxLayout;
    lower->setContentsMargins(92, 0, 92, 20);
    lower->addWidget(band);
    root->addLayout(lower);

    connect(&model, &StudyModel::fileChanged, this, &NewStudyView::refresh);
    connect(&model, &StudyModel::isProcessingChanged, this, &NewStudyView::refresh);
    refresh();
}

NewStudyView::~NewStudyView() = default;

void NewStudyView::refresh()
{
    if (!m_model)
        return;
    const StudyFile &file = m_model->file();
    const int n = int(file.interviews.size());
    bool hasTranscript = false;
    bool someFinished = false;
    bool held = false;
    bool unfinished = false;
    for (const InterviewRecord &interview : file.interviews) {
        hasTranscript |= interview.transcript.has_value();
        held |= interview.heldSuggestions && !interview.heldSuggestions->isEmpty();
        using Case = InterviewStatus::Case;
        const Case kind = interview.status.kind;
        const bool finished = kind == Case::couldNotTranscribe || kind == Case::namingSpeakers || kind == Case::ready;
        someFinished |= finished;
        unfinished |= !finished;
    }

    const bool working = unfinished || m_model->isProcessing();
    m_headline->setText(headline(n, working, QLocale().name()));
    if (n == 0)
        m_intro->setText(ImportTr::tr("Audio, video or transcripts: one interview per file. Velmora transcribes "
                                      "them on this computer and tells the voices apart, one-to-one or in a group."));
    else if (working)
        m_intro->setText(ImportTr::tr("Velmora is listening to them now, on this computer. Nothing is uploaded. "
                                      "While it works, tell it what you set out to learn, and it will keep that "
                                      "question in mind."));
    else
        m_intro->setText(ImportTr::tr("Velmora has been through them, on this computer. Nothing was uploaded. "
                                      "Tell it what you set out to learn, and it will keep that question in mind."));
    m_choose->setText(n == 0 ? ImportTr::tr("Choose Files") : ImportTr::tr("Add more interviews"));
    m_continue->setEnabled(someFinished);
    m_language->setEnabled(!hasTranscript);
    m_language->setCurrentIndex(m_language->findData(file.language));
    m_dropZone->setMinimumHeight(n == 0 ? emptyDropHeight : dropHeight);
    m_dropZone->setMaximumHeight(n == 0 ? emptyDropHeight : dropHeight);

    // Cards are kept and given their interview afresh, so a progress change
    // repaints one card instead of rebuilding the column.
    while (m_cards.size() > n)
        delete m_cards.takeLast();
    for (int i = 0; i < n; ++i) {
        if (i < m_cards.size()) {
            m_cards[i]->setInterview(file.interviews[i]);
        } else {
            auto *card = new InterviewCard(file.interviews[i]);
            m_cardColumn->insertWidget(i, card);
            m_cards.append(card);
        }
    }

    m_steps[0]->setDone(hasTranscript);
    m_steps[1]->setDone(!file.allExcerpts().isEmpty() || held);
    m_steps[2]->setDone(!file.codebook.themes.isEmpty());
    m_steps[3]->setDone(!file.report.findings.isEmpty());
}

QList<bool> NewStudyView::stepsDone() const
{
    QList<bool> done;
    for (const PlanStep *step : m_steps)
        done.append(step->done());
    return done;
}

void NewStudyView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_model)
        return;
    // The stored question as the field starts from it: no change recorded.
    const QSignalBlocker block(m_question);
    m_question->setPlainText(m_model->file().question);
}

bool NewStudyView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_question && m_model && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_model->endTyping();
    return QWidget::eventFilter(watched, event);
}

void NewStudyView::chooseLanguage(int index)
{
    if (!m_model || index < 0)
        return;
    const QString code = m_language->itemData(index).toString();
    m_model->change(ImportTr::tr("Language"), std::nullopt, [code](StudyFile &file) { file.language = code; });
}

void NewStudyView::setDropping(bool dropping)
{
    if (dropping != m_dropping) {
        m_dropping = dropping;
        m_dropZone->update();
    }
}

bool NewStudyView::carriesFiles(const QMimeData &data)
{
    if (!data.hasUrls())
        return false;
    const QList<QUrl> urls = data.urls();
    return std::all_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

void NewStudyView::load(const QMimeData &data, std::function<void(const QStringList &)> then)
{
    QStringList paths;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    QTimer::singleShot(0, qApp, [paths, then = std::move(then)] { then(paths); });
}

void NewStudyView::chooseFiles(StudyModel &model)
{
    QStringList patterns;
    for (const auto *types : {&ImportedFiles::recordingTypes(), &ImportedFiles::transcriptTypes()}) {
        for (const QMimeType &type : *types) {
            for (const QString &pattern : type.globPatterns()) {
                if (!patterns.contains(pattern))
                    patterns.append(pattern);
            }
        }
    }
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // The panel's message: a file dialog has no other place for it.
    dialog.setWindowTitle(ImportTr::tr("Choose interviews: audio, video or transcripts, one interview per file."));
    dialog.setNameFilter(ImportTr::tr("Interviews (%1)").arg(patterns.join(u' ')));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (const QStringList chosen = dialog.selectedFiles(); !chosen.isEmpty())
        model.addFiles(chosen);
}

void NewStudyView::dragEnterEvent(QDragEnterEvent *event)
{
    if (carriesFiles(*event->mimeData())) {
        event->acceptProposedAction();
        setDropping(true);
    }
}

void NewStudyView::dragLeaveEvent(QDragLeaveEvent *)
{
    setDropping(false);
}

void NewStudyView::dropEvent(QDropEvent *event)
{
    setDropping(false);
    if (!carriesFiles(*event->mimeData()))
        return;
    event->acceptProposedAction();
    QPointer<StudyModel> model = m_model;
    load(*event->mimeData(), [model](const QStringList &paths) {
        if (model)
            model->addFiles(paths);
    });
}

} // namespace velmora
