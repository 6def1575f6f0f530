#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace velmora {

class StudyModel;

// Where the study's review stands: every passage of its interviews, and those
// still waiting in either tab of the inbox. Held suggestions are not passages
// yet and count nowhere.
struct InboxCounts {
    qsizetype passages = 0;
    qsizetype suggestions = 0;
    qsizetype worthALook = 0;

    static InboxCounts of(const StudyModel &model);

    qsizetype waiting() const { return suggestions + worthALook; }
    qsizetype reviewed() const { return passages - waiting(); }
    // "5 of 8 reviewed", or "All 8 reviewed" once nothing waits.
    QString detail() const;
    // The share reviewed; none for a study without passages.
    std::optional<double> progress() const;
    // The two tab labels, "Suggestions 3" and "Worth a look 1".
    QString suggestionsLabel() const;
    QString worthALookLabel() const;

    bool operator==(const InboxCounts &) const = default;
};

} // namespace velmora
