#pragma once

#include "core/study/codebook.h"
#include "core/study/interview_excerpt.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace velmora {

class InkLabel;
class StudyModel;

// The one-line source of a passage on a focus card: its interview, when its
// turn starts, the interviewer's question it follows, and a note of the
// card's own. Everything it shows comes from the passage and its interview.
class PassageSource : public QWidget {
    Q_OBJECT

public:
    PassageSource(StudyModel &model, const InterviewExcerpt &item, const QString &extra, QWidget *parent = nullptr);

    void set(const InterviewExcerpt &item, const QString &extra);

    // The last sentence of a question: the text after its last ".", "?" or
    // "!", trimmed of blanks, with its "?" when the question ends in one;
    // the text unchanged when that leaves nothing.
    static QString shortQuestion(const QString &text);
    // The start of the passage's turn, "12:05"; none without a transcript,
    // the turn or its time.
    static std::optional<QString> time(const InterviewExcerpt &item);
    // The text of the nearest interviewer turn before the passage's turn.
    static std::optional<QString> question(const InterviewExcerpt &item);
    // The note of the worth-a-look cards: "filed under <theme>" while the
    // codebook holds the passage's theme, else empty.
    static QString filedUnder(const Excerpt &excerpt, const Codebook &codebook);
    // The texts of the line in order, the separators among them.
    static QStringList items(const InterviewExcerpt &item, const QString &extra);

    QStringList shownItems() const { return m_items; }

private:
    QPointer<StudyModel> m_model;
    QHBoxLayout *m_row;
    QStringList m_items;
};

} // namespace velmora
