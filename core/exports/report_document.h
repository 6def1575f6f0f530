#pragma once

#include "core/engines/cited_excerpt.h"
#include "core/engines/finding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace velmora {

// The report as it is exported: the draft's texts, every passage a claim may
// cite, and the memo appendix. Built by the study controller, written by
// ReportExport.
struct ReportDocument {
    // One memo of the appendix, in display text.
    struct MemoEntry {
        // What the memo is about: a theme, an interview, a journal entry.
        QString heading;
        // Line feeds separate its paragraphs.
        QString text;
        // The citation labels of the passages it cites.
        QStringList cites;

        bool operator==(const MemoEntry &) const = default;
    };

    QString title;
    QString summary;
    QList<Finding> findings;
    // Excerpt id to the passage and its person; a citation whose id is not
    // here is left out of every export.
    QHash<QUuid, CitedExcerpt> excerpts;
    // Empty unless the researcher asked for memos in exports.
    QList<MemoEntry> memos;

    bool operator==(const ReportDocument &) const = default;
};

} // namespace velmora
