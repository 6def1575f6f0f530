#pragma once

#include "core/exports/zip.h"
#include "core/study/codebook.h"
#include "core/study/date.h"
#include "core/study/excerpt.h"
#include "core/study/memo.h"
#include "core/study/transcript.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

class TranscriptLayout;

// A whole study as a REFI-QDA project archive: the codebook with one child
// code per passage label, each transcript as a plain-text source with its
// counted passages as coded selections, a case per participant, and memos,
// journal entries and the methods record as notes. Identifiers are fresh on
// every export, except a selection's, which is its excerpt's id, and a
// theme's code, which comes from the theme's id. Stateless.
class QDPXExport {
public:
    QDPXExport() = delete;

    // One interview with a transcript, as exported.
    struct Interview {
        // The interview's code: the name of its source, and of its case when
        // it has one participant.
        QString participant;
        Transcript transcript;
        // In stored order.
        QList<Excerpt> excerpts;
        // Turn number to the person speaking it: participant codes, and
        // "Interviewer" or "Interviewer 2" for interviewers.
        QMap<qint64, QString> persons;
        std::optional<Memo> memo;

        bool operator==(const Interview &) const = default;
    };

    // A note about the whole project: a journal entry, the methods record.
    struct ProjectNote {
        QString name;
        QString text;
        Date date;

        bool operator==(const ProjectNote &) const = default;
    };

    struct Input {
        QString name;
        Codebook codebook;
        QList<Interview> interviews;
        QList<ProjectNote> notes;
        // Passage id to its citation label, for the "Cites:" lines of memos.
        QHash<QUuid, QString> citations;
        QMap<QString, QString> anonymiseWith;
        Date now;
    };

    // A source's text: each turn as "label: words", blank lines between.
    struct PlainText {
        QString text;
        // Turn number to the offset, in Unicode scalars, where its words begin.
        QHash<qint64, qsizetype> starts;

        bool operator==(const PlainText &) const = default;
    };

    // A selection's offsets in a source, in Unicode scalars.
    struct Position {
        qsizetype start = 0;
        qsizetype end = 0;

        bool operator==(const Position &) const = default;
    };

    // "project.qde", then one "sources/<id>.txt" per interview in order.
    static QList<Zip::Entry> files(const Input &input);
    // The identifier of a theme's code in the project and in the codebook
    // file: the same for the same theme id on every export.
    static QString themeGuid(const QString &themeID);
    // The files packed with Zip::stored.
    static QByteArray archive(const Input &input);
    static PlainText plainText(const Interview &interview);
    // Where the excerpt stands in the source; the whole turn when its quote
    // is no longer found there; absent when its turn is missing.
    static std::optional<Position> position(const Excerpt &excerpt, const Transcript &transcript,
                                            const QHash<qint64, qsizetype> &starts);

    struct Internal {
        static std::optional<Position> position(const Excerpt &excerpt, const Transcript &transcript,
                                                const TranscriptLayout &layout, const QHash<qint64, qsizetype> &starts);
    };
};

} // namespace velmora
