/*
 * Builds a one-line description of where an excerpt comes from and shows it as a row of labels.
 * items puts the texts together; time and question give nothing when their data is missing, so the
 * line shrinks to what is known. set compares the new texts with those shown and replaces the
 * labels when they differ.
 */
#include "app/inbox_codebook/passage_source.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/inbox_codebook_tr.h"
#include "app/study/study_model.h"
#include "core/study/clock.h"
#include "core/study/text_kit.h"

#include <QHBoxLayout>

namespace velmora {

PassageSource::PassageSource(StudyModel &model, const InterviewExcerpt &item, const QString &extra, QWidget *parent)
    : QWidget(parent), m_model(&model), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(10);
    set(item, extra);
}

QString PassageSource::shortQuestion(const QString &text)
{
    // Only these three split; an ellipsis or a full-width mark does not.
    QStringList pieces;
    QString piece;
    // Empty pieces are dropped, so a run of marks counts as one break. "How was it? And then?"
    // gives "How was it" and " And then", and the result is "And then?"; "Wait..." gives "Wait".
    for (const QChar c : text) {
        if (c == u'.' || c == u'?' || c == u'!') {
            if (!piece.isEmpty())
                pieces.append(piece);
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    if (pieces.isEmpty())
        return text;
    // Blanks after the final mark form a piece of their own: "Why? " ends in " ", which trims to
    // nothing, so the text comes back whole.
    const QString last = TextKit::trimmed(pieces.constLast(), TextKit::Spaces::spaces);
    if (last.isEmpty())
        return text;
    return text.endsWith(u'?') ? last + u'?' : last;
}

std::optional<QString> PassageSource::time(const InterviewExcerpt &item)
{
    if (!item.interview.transcript)
        return std::nullopt;
    const std::optional<Turn> turn = item.interview.transcript->turn(item.excerpt.turn);
    if (!turn || !turn->start)
        return std::nullopt;
    return Clock::string(*turn->start);
}

std::optional<QString> PassageSource::question(const InterviewExcerpt &item)
{
    if (!item.interview.transcript)
        return std::nullopt;
    const QList<Turn> &turns = item.interview.transcript->turns;
    qsizetype at = 0;
    while (at < turns.size() && turns[at].id != item.excerpt.turn)
        ++at;
    if (at == turns.size())
        return std::nullopt;
    // Starts one turn before the passage's own, so that turn is left out even when the interviewer
    // spoke it. With the passage at index 2 and an interviewer turn at 0 but not at 1, the text of
    // 0 is taken; a passage in the first turn has no question.
    for (qsizetype i = at - 1; i >= 0; --i)
        if (turns[i].speaker == SpeakerRole::interviewer)
            return turns[i].text;
    return std::nullopt;
}

QString PassageSource::filedUnder(const Excerpt &excerpt, const Codebook &codebook)
{
    const std::optional<Theme> theme = excerpt.themeID ? codebook.theme(*excerpt.themeID) : std::nullopt;
    return theme ? InboxCodebookTr::tr("filed under %1").arg(theme->name) : QString();
}

QStringList PassageSource::items(const InterviewExcerpt &item, const QString &extra)
{
    // The title must stay first, since set gives index 0 the semibold ink. The time follows it
    // with no dot between.
    QStringList line{item.interview.title()};
    if (const std::optional<QString> start = time(item))
        line.append(*start);
    const QString dot = InboxCodebookTr::tr("·");
    if (const std::optional<QString> asked = question(item)) {
        line.append(dot);
        line.append(InboxCodebookTr::tr("after “%1”").arg(shortQuestion(*asked)));
    }
    // An empty note leaves out its dot too, so an empty result of filedUnder adds nothing to the
    // line.
    if (!extra.isEmpty()) {
        line.append(dot);
        line.append(extra);
    }
    return line;
}

void PassageSource::set(const InterviewExcerpt &item, const QString &extra)
{
    const QStringList wanted = items(item, extra);
    if (wanted == m_items && m_row->count() > 0)
        return;
    m_items = wanted;
    // takeAt hands over the layout item but does not delete its widget, so both are deleted here.
    // The stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem *old = m_row->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // The title in semibold ink; the rest muted, the time in its digits.
        const bool title = i == 0;
        auto *label = new InkLabel(m_items[i], Typeface::system(12, title ? QFont::DemiBold : QFont::Normal),
                                   title ? std::function<QColor()>(&Color::ink) : std::function<QColor()>(&Color::muted),
                                   this);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        m_row->addWidget(label);
    }
    // Takes the spare width, so the fixed-width labels stay together at the leading edge.
    m_row->addStretch(1);
}

} // namespace velmora
