#pragma once

#include "core/engines/finding.h"
#include "core/study/date.h"

#include <optional>

namespace velmora {

// The report kept in the study: title, summary, findings, last edit.
struct ReportDraft {
    QString title;
    QString summary;
    QList<Finding> findings;
    std::optional<Date> edited;

    bool operator==(const ReportDraft &) const = default;
};

size_t qHash(const ReportDraft &report, size_t seed = 0);
void encode(JsonWriter &w, const ReportDraft &report);
void decode(JsonReader &r, ReportDraft &report);

} // namespace velmora
