/*
 * Shows a passage in one of two cards, chosen at each refresh: the transcript-change card when the
 * excerpt carries an earlier wording, otherwise a doubt card with the quote, a status line, move
 * and keep buttons and a theme grid. Building the doubt card starts a background comparison with
 * the other themes. Its answer goes into the model's betterTheme map, and showFitDoubt redraws
 * from that map together with m_checking and m_compareFailed. Clicks call the model; the card's
 * new contents arrive through refresh or betterThemeChanged.
 */
#include "app/inbox_codebook/worth_a_look_focus.h"

#include "app/design/card_ground.h"
#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/text_size.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/card_button.h"
#include "app/inbox_codebook/passage_source.h"
#include "app/inbox_codebook/quote_text.h"
#include "app/inbox_codebook/theme_grid.h"
#include "app/inbox_codebook/transcript_changed_focus.h"
#include "app/study/study_model.h"
#include "app/study/theme_model_services.h"
#include "core/engines/theme_engine.h"
#include "core/language_models/on_device_theme_model.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace velmora {

namespace {

// The status line's box: card ground, hairline edge.
class StatusBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        CardGround::paint(painter, QRectF(rect()), 10, Color::card());
    }
};

// Holds the replacement maker for all cards. It is returned by reference so that the setter can
// assign to it, and it is created empty on first use.
std::function<std::shared_ptr<const ThemeModel>()> &comparisonMaker()
{
    static std::function<std::shared_ptr<const ThemeModel>()> maker;
    return maker;
}

InkLabel *buttonLabel(qreal size, QFont::Weight weight, std::function<QColor()> ink, QWidget *parent)
{
    auto *label = new InkLabel({}, Typeface::system(size, weight), std::move(ink), parent);
    // The label lies on top of its button, so the mouse has to pass through it for the button to
    // be clicked.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

std::shared_ptr<const ThemeModel> WorthALookFocus::comparisonModel()
{
    if (comparisonMaker())
        return comparisonMaker()();
    return std::make_shared<OnDeviceThemeModel>(false, ThemeModelServices::current().onDevice());
}

// Applies to every comparison started afterwards; an empty function brings back the on-device
// model.
void WorthALookFocus::setComparisonModel(std::function<std::shared_ptr<const ThemeModel>()> maker)
{
    comparisonMaker() = std::move(maker);
}

WorthALookFocus::WorthALookFocus(StudyModel &model, const InterviewExcerpt &item, QWidget *parent)
    : FocusCard(model, item, parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Comes after the layout is set, because refresh adds its card through layout().
    refresh(item);
}

void WorthALookFocus::refresh(const InterviewExcerpt &item)
{
    m_item = item;
    if (!m_model)
        return;
    // The two cards exclude each other: whichever is not wanted is removed before the other is
    // made or updated.
    if (item.excerpt.before) {
        if (m_fitDoubt) {
            delete m_fitDoubt;
            m_fitDoubt = nullptr;
        }
        if (!m_changed) {
            m_changed = new TranscriptChangedFocus(*m_model, item, *item.excerpt.before, this);
            layout()->addWidget(m_changed);
        } else {
            m_changed->refresh(item, *item.excerpt.before);
        }
        return;
    }
    if (m_changed) {
        // Later: the change may come from a click on that card.
        m_changed->hide();
        m_changed->deleteLater();
        m_changed = nullptr;
    }
    // From here a comparison starts only along with a newly built card; refreshing an existing one
    // just redraws it.
    if (!m_fitDoubt) {
        makeFitDoubt();
        showFitDoubt();
        findBetter();
    }
    showFitDoubt();
}

void WorthALookFocus::makeFitDoubt()
{
    m_fitDoubt = new QWidget(this);
    auto *column = new QVBoxLayout(m_fitDoubt);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_source = new PassageSource(*m_model, m_item, {}, m_fitDoubt);
    column->addWidget(m_source);
    column->addSpacing(22);
    m_quote = new QuoteText(m_fitDoubt);
    column->addWidget(m_quote);
    // Emptying the runs makes showFitDoubt set the quote again at the new scale, since it does so
    // whenever there are none.
    connect(&TextSize::shared(), &TextSize::scaleChanged, m_quote, [this] {
        m_quote->setRuns({}, {}, 0);
        showFitDoubt();
    });
    column->addSpacing(24);
    auto *box = new StatusBox(m_fitDoubt);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(14, 14, 14, 14);
    m_status = new QuoteText(box);
    boxColumn->addWidget(m_status);
    column->addWidget(box);
    column->addSpacing(14);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_move = new CardButton(10, &Color::keptGround, {}, m_fitDoubt);
    m_move->setMinimumHeight(44);
    auto *moveRow = new QHBoxLayout(m_move);
    moveRow->setContentsMargins(18, 8, 18, 8);
    m_moveText = buttonLabel(13.5, QFont::Medium, &Color::ink, m_move);
    moveRow->addWidget(m_moveText);
    moveRow->addStretch(1);
    connect(m_move, &QAbstractButton::clicked, this, [this] {
        // Uses the theme last shown, so the passage is filed under the one the button names.
        if (m_model && m_shown.better)
            m_model->fileUnder(m_item.excerpt.id, m_shown.better->id);
    });
    row->addWidget(m_move, 1);
    m_keep = new CardButton(10, &Color::card, &Color::hairline, m_fitDoubt);
    m_keep->setMinimumHeight(44);
    m_keep->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *keepRow = new QHBoxLayout(m_keep);
    keepRow->setContentsMargins(16, 8, 16, 8);
    m_keepText = buttonLabel(13, QFont::Normal, &Color::ink2, m_keep);
    m_keepText->setAlignment(Qt::AlignCenter);
    keepRow->addWidget(m_keepText);
    connect(m_keep, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->keep(m_item.excerpt.id);
    });
    row->addWidget(m_keep);
    row->addStretch(0);
    column->addLayout(row);

    // A widget rather than layout spacing, so that the gap can be hidden together with the grid.
    m_gridGap = new QWidget(m_fitDoubt);
    m_gridGap->setFixedHeight(18);
    column->addWidget(m_gridGap);
    m_grid = new ThemeGrid(*m_model, m_item.excerpt.themeID, [this](const QString &theme) {
        if (m_model)
            m_model->fileUnder(m_item.excerpt.id, theme);
    }, m_fitDoubt);
    column->addWidget(m_grid);
    layout()->addWidget(m_fitDoubt);
    // The card follows the remembered answers as they come and go.
    connect(m_model, &StudyModel::betterThemeChanged, m_fitDoubt, [this] { showFitDoubt(); });
}

void WorthALookFocus::showFitDoubt()
{
    if (!m_fitDoubt || !m_model)
        return;
    const StudyFile &file = m_model->file();
    const Excerpt &excerpt = m_item.excerpt;
    m_shown = FitDoubt::of(excerpt, file.codebook, m_model->betterTheme(), m_checking, m_compareFailed);
    m_source->set(m_item, PassageSource::filedUnder(excerpt, file.codebook));

    const QString language = TranscriptChangedFocus::language(m_item.interview);
    const QFont face = Typeface::speech(23.5 * TextSize::shared().scale(), language);
    // The quote is set again only when its words or font differ, so repeated redraws leave it
    // alone. The empty check must come first, as first() needs a run.
    if (m_quote->runs().isEmpty() || m_quote->runs().first().text != excerpt.quote || m_quote->font() != face) {
        m_quote->setFont(face);
        m_quote->setRuns({{excerpt.quote, &Color::ink, false, &Color::suggestedInk}}, face, 10);
    }

    QList<QuoteText::Run> status;
    // Cuts the status around the emphasised name: a range starting at 5 and ending at 9 gives the
    // first five characters plain, the name emphasised, and the rest from position 9 plain.
    if (m_shown.emphasis) {
        const TextRange name = *m_shown.emphasis;
        status = {{m_shown.status.left(name.start), &Color::ink2, false, {}},
                  {m_shown.status.mid(name.start, name.length()), &Color::ink2, true, {}},
                  {m_shown.status.mid(name.end), &Color::ink2, false, {}}};
    } else {
        status = {{m_shown.status, &Color::ink2, false, {}}};
    }
    // Comparing run by run, not as one string, also notices an emphasis that has moved while the
    // words stayed the same.
    QStringList now, shown;
    for (const QuoteText::Run &run : status)
        now.append(run.text);
    for (const QuoteText::Run &run : m_status->runs())
        shown.append(run.text);
    if (now != shown)
        m_status->setRuns(status, Typeface::system(13), 0);

    m_move->setVisible(m_shown.better.has_value());
    if (m_shown.better) {
        m_moveText->setText(FitDoubt::moveLabel(*m_shown.better));
        m_move->setAccessibleName(m_moveText->text());
    }
    m_keep->setVisible(m_shown.current.has_value());
    if (m_shown.current) {
        m_keepText->setText(FitDoubt::keepLabel(*m_shown.current));
        m_keep->setAccessibleName(m_keepText->text());
    }
    m_gridGap->setVisible(m_shown.grid);
    m_grid->setVisible(m_shown.grid);
    if (m_shown.grid)
        m_grid->refresh(excerpt.themeID);
}

// Asks for visibility relative to this card, so the label is reported even while the card itself
// is not on screen.
QString WorthALookFocus::moveLabel() const { return m_move && m_move->isVisibleTo(this) ? m_moveText->text() : QString(); }
QString WorthALookFocus::keepLabel() const { return m_keep && m_keep->isVisibleTo(this) ? m_keepText->text() : QString(); }

void WorthALookFocus::findBetter()
{
    // One comparison at a time for each card; m_checking stays set until answered or failed clears
    // it.
    if (!m_model || !m_fitDoubt || m_checking)
        return;
    const Excerpt excerpt = m_item.excerpt;
    // Looks for the key, not for a theme: a stored answer of "none" also counts, and the passage
    // is not compared again.
    if (m_model->betterTheme().contains(excerpt.id))
        return;
    m_checking = true;
    const StudyFile &file = m_model->file();
    QList<Theme> candidates;
    // The theme the passage is already under is left out, so it is compared with the others; an
    // unfiled passage gets them all.
    for (const Theme &theme : file.codebook.themes)
        if (!excerpt.themeID || theme.id != *excerpt.themeID)
            candidates.append(theme);
    // Everything the worker needs is copied now; it reads nothing of the
    // study or of this card.
    std::shared_ptr<const ThemeModel> onDevice = comparisonModel();
    const QString question = file.question;
    // Kept to be compared with the codebook in force when the answer arrives.
    const Codebook asked = file.codebook;
    // Either may be destroyed while the worker runs. The answer is still stored if only the card
    // is gone, since storing needs just the model.
    QPointer<WorthALookFocus> card(this);
    QPointer<StudyModel> model = m_model;
    // The sort runs on a pool thread, while the continuations take the model as context and so run
    // in its thread, where the model and the card can be touched.
    QtConcurrent::run([onDevice, excerpt, candidates, question] {
        return ThemeEngine(onDevice).sort(excerpt, candidates, question).themeID;
    })
        .then(m_model.data(),
              [model, card, asked, id = excerpt.id](const std::optional<QString> &theme) {
                  // An answer to an earlier codebook would fill the cache its
                  // change emptied; it is dropped.
                  const bool stored = model && model->file().codebook == asked;
                  if (stored) {
                      // Starts from the answers as they are now, so those other cards stored in
                      // the meantime are kept.
                      QHash<QUuid, std::optional<QString>> answers = model->betterTheme();
                      answers.insert(id, theme);
                      if (card) {
                          // The flags first, so the card redraws once, right.
                          card->m_checking = false;
                          card->m_compareFailed = false;
                      }
                      model->setBetterTheme(answers);
                  }
                  if (card)
                      card->answered(stored);
              })
        .onFailed(m_model.data(), [card] {
            if (card)
                card->failed();
        });
    // Redraws with m_checking set, while the comparison is under way.
    showFitDoubt();
}

// After a dropped answer the passage is compared again, this time with the current codebook. The
// flag has to be cleared first, or findBetter would return at once.
void WorthALookFocus::answered(bool stored)
{
    m_checking = false;
    m_compareFailed = false;
    showFitDoubt();
    emit compared();
    if (!stored)
        findBetter();
}

// Does not try again by itself; m_compareFailed stays set until a later comparison brings an
// answer.
void WorthALookFocus::failed()
{
    m_checking = false;
    m_compareFailed = true;
    showFitDoubt();
    emit compared();
}

} // namespace velmora
