#pragma once

#include "core/study/study_match.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

namespace velmora {

struct StudyFile;

// The places a find in the study found, as rows of a list view: who spoke
// and when, the context with the hit in it, and the row's spoken label.
class FindMatches : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        // "P3" for a participant's turn, "Q" for the interviewer's.
        whoRole = Qt::UserRole + 1,
        // The turn's start as a clock, or empty.
        timeRole,
        // The hit's UTF-16 range in the context, as a QPoint (start, end).
        hitRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // The matches of one search, for the study they came from.
    void setMatches(QList<StudyMatch> matches, const StudyFile &study);
    const QList<StudyMatch> &matches() const { return m_matches; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // "P3, at 4:05: <context>"; "Interviewer: ..." for the interviewer.
    static QString label(const StudyMatch &match, const QString &code);

private:
    struct Row {
        QString who;
        QString time;
        QString label;
        int hitStart = 0;
        int hitEnd = 0;
    };
    QList<StudyMatch> m_matches;
    QList<Row> m_rows;
};

} // namespace velmora
