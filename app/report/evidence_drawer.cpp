/*
 * Fills a fixed-width column with cards for the passages of one theme and keeps it in step with
 * the study. A file change, a new current finding and a picked theme all end in refresh(), which
 * settles the theme, updates the labels and the menu, and then reconciles the cards. Cards are
 * matched by passage id, so a widget stays in use as long as its passage is listed. The picked
 * theme is held here and not in the model.
 */
#include "app/report/evidence_drawer.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"
#include "app/report/evidence_card.h"
#include "app/report/report_rules.h"
#include "app/report/report_tr.h"
#include "app/study/study_model.h"
#include "app/window/sheet_parts.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The hint's outline: a hairline on a rounded rectangle, no fill.
class HintBox : public QWidget {
public:
    explicit HintBox(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Color::hairline(), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// The theme menu's face: a card box with a hairline.
class ThemeBox : public QToolButton {
public:
    explicit ThemeBox(QWidget *parent) : QToolButton(parent) {}

protected:
    // The base class does not paint, so the button's own text and arrow never appear. The labels
    // laid out inside the button carry the name and the count.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(shape, Color::card());
        painter.setPen(QPen(Color::hairline(), 1));
        painter.drawPath(shape);
    }
};

} // namespace

EvidenceDrawer::EvidenceDrawer(StudyModel &model, QWidget *parent) : QWidget(parent), m_model(&model)
{
    setFixedWidth(width);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->addWidget(new InkLabel(ReportTr::tr("Evidence"), Typeface::system(14, QFont::DemiBold), Color::ink, this));
    header->addStretch();
    m_finding = new InkLabel(QString(), Typeface::system(12), Color::muted, this);
    header->addWidget(m_finding);
    column->addLayout(header);

    m_themeButton = new ThemeBox(this);
    m_themeButton->setPopupMode(QToolButton::InstantPopup);
    m_themeButton->setFixedHeight(32);
    m_themeButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *face = new QHBoxLayout(m_themeButton);
    face->setContentsMargins(12, 0, 12, 0);
    m_themeName = new InkLabel(QString(), Typeface::system(13), Color::ink, m_themeButton);
    m_themeName->setTextFormat(Qt::PlainText);
    m_count = new InkLabel(QString(), Typeface::system(12), Color::muted, m_themeButton);
    face->addWidget(m_themeName);
    face->addStretch();
    face->addWidget(m_count);
    m_menu = new QMenu(this);
    m_themeButton->setMenu(m_menu);
    column->addWidget(m_themeButton);

    auto *hint = new HintBox(this);
    auto *hintText = new QVBoxLayout(hint);
    hintText->setContentsMargins(12, 12, 12, 12);
    auto *words = new InkLabel(ReportTr::tr("Drag a passage onto a claim to cite it, or press Ctrl+E on a passage "
                                            "anywhere to add it to this finding."),
                               Typeface::system(12), Color::muted, hint);
    words->setWordWrap(true);
    hintText->addWidget(words);
    column->addWidget(hint);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_list = new QWidget;
    m_cardColumn = new QVBoxLayout(m_list);
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(8);
    // This stretch stays the last item: refresh() inserts each card at its index in front of it,
    // so a short list sits at the top.
    m_cardColumn->addStretch();
    scroll->setWidget(m_list);
    // This has to follow setWidget(), which turns the widget's background filling on; set earlier,
    // it would be undone and the drawer's ground would be covered.
    m_list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    connect(&model, &StudyModel::fileChanged, this, &EvidenceDrawer::refresh);
    // A new current finding drops the picked theme, while a file change keeps it. The reset comes
    // first because refresh() asks shownTheme(), which prefers a pick.
    connect(&model, &StudyModel::currentFindingChanged, this, [this] {
        m_themeID.reset();
        refresh();
    });
    refresh();
}

// A pick is returned without a look at the codebook. If its id finds no theme there, refresh()
// shows "Choose a theme" and no cards.
std::optional<QString> EvidenceDrawer::shownTheme() const
{
    if (m_themeID)
        return m_themeID;
    return m_model ? ReportRules::suggestedTheme(*m_model) : std::nullopt;
}

void EvidenceDrawer::pickTheme(const QString &themeID)
{
    m_themeID = themeID;
    refresh();
}

QString EvidenceDrawer::themeName() const
{
    return m_themeName->text();
}

QString EvidenceDrawer::countText() const
{
    // A hidden count keeps its old text, so visibility decides. isVisibleTo() asks whether the
    // label would show if the drawer did, which gives the right answer before the window is open.
    return m_count->isVisibleTo(this) ? m_count->text() : QString();
}

void EvidenceDrawer::refresh()
{
    if (!m_model)
        return;
    const StudyFile &file = m_model->file();
    std::optional<qsizetype> number;
    const std::optional<QUuid> current = m_model->currentFinding();
    // With no current finding the loop does not run. Numbers count from 1, so the finding at index
    // 2 reads "for finding 3"; an id that is not in the list leaves the number empty and the label
    // hidden.
    for (qsizetype i = 0; current && i < file.report.findings.size(); ++i) {
        if (file.report.findings[i].id == *current) {
            number = i + 1;
            break;
        }
    }
    m_finding->setText(number ? ReportTr::tr("for finding %1").arg(*number) : QString());
    m_finding->setVisible(number.has_value());

    const std::optional<QString> shownID = shownTheme();
    const std::optional<Theme> theme = shownID ? file.codebook.theme(*shownID) : std::nullopt;
    m_themeName->setText(theme ? theme->name : ReportTr::tr("Choose a theme"));
    m_count->setVisible(theme.has_value());
    if (theme)
        m_count->setText(ReportTr::tr("%1 excerpts").arg(m_model->themeCounts().value(theme->id)));

    // The menu is made again only when the themes or their order changed.
    QStringList menuThemes;
    const QList<Theme> byWeight = m_model->themesByWeight();
    // Ids and names go in by turns, two entries a theme, so a rename is noticed as well as a new
    // theme or a new order. A count that changes without moving a theme leaves the menu alone.
    for (const Theme &t : byWeight)
        menuThemes << t.id << t.name;
    if (menuThemes != m_menuThemes) {
        m_menuThemes = menuThemes;
        m_menu->clear();
        for (const Theme &t : byWeight) {
            // The action fires long after this loop, so it gets its own copy of the id and not a
            // reference into the local list.
            const QString id = t.id;
            m_menu->addAction(SheetParts::menuText(t.name), this, [this, id] { pickTheme(id); });
        }
    }

    QList<InterviewExcerpt> found;
    if (theme)
        found = file.excerpts(theme->id);
    QSet<QUuid> cited;
    // The citations are gathered into one set, so each card below needs a lookup and not another
    // walk over the claims.
    for (const Finding &finding : file.report.findings)
        for (const Claim &claim : finding.claims)
            cited.unite(QSet<QUuid>(claim.citations.begin(), claim.citations.end()));
    // Runs parallel to found: the same index means the same passage in both, which the refresh
    // calls below depend on.
    QList<QUuid> passages;
    passages.reserve(found.size());
    for (const InterviewExcerpt &pair : std::as_const(found))
        passages << pair.excerpt.id;

    // The same passages in the same order: each card is shown again in place.
    QList<QUuid> listed;
    listed.reserve(m_cards.size());
    for (const EvidenceCard *card : std::as_const(m_cards))
        listed << card->passage();
    // Two empty lists are equal as well, so a theme without passages and a drawer without cards
    // end here.
    if (listed == passages) {
        for (qsizetype i = 0; i < m_cards.size(); ++i)
            m_cards[i]->refresh(&found[i], cited.contains(passages[i]));
        return;
    }

    // Cards are kept while their passage is still listed, so one being
    // dragged is never deleted under the drag.
    QHash<QUuid, EvidenceCard *> kept;
    for (EvidenceCard *card : std::as_const(m_cards)) {
        // Taking a card out of the layout neither hides nor deletes it, so the kept ones can be
        // put back in their new order.
        m_cardColumn->removeWidget(card);
        // The second test lets one card stand for each id; another card with the same passage goes
        // the way of those no longer listed.
        if (passages.contains(card->passage()) && !kept.contains(card->passage())) {
            kept.insert(card->passage(), card);
        } else {
            // Deletion waits for the event loop, so the card is hidden now to keep it from showing
            // over the new list.
            card->hide();
            card->deleteLater();
        }
    }
    m_cards.clear();
    for (qsizetype i = 0; i < passages.size(); ++i) {
        // take() gives null for an id it does not hold and removes the one it returns. If a
        // passage is listed twice and has one card, the first place gets that card and the second
        // a new one.
        EvidenceCard *card = kept.take(passages[i]);
        if (!card)
            card = new EvidenceCard(*m_model, passages[i], m_list);
        card->refresh(&found[i], cited.contains(passages[i]));
        m_cardColumn->insertWidget(static_cast<int>(i), card);
        card->show();
        m_cards << card;
    }
    for (EvidenceCard *extra : std::as_const(kept)) {
        extra->hide();
        extra->deleteLater();
    }
}

void EvidenceDrawer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::sidebarGround());
    // The rule between the page and the drawer.
    painter.setPen(QPen(Color::hairline(), 0.5));
    // A pen 0.5 wide centred on 0.25 covers 0 to 0.5, right at the drawer's left edge.
    painter.drawLine(QPointF(0.25, 0), QPointF(0.25, height()));
}

} // namespace velmora
