#include "core/study/report_draft.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

namespace velmora {

size_t qHash(const ReportDraft &report, size_t seed)
{
    return hashing::combine(seed, report.title, report.summary, report.findings, report.edited);
}

void encode(JsonWriter &w, const ReportDraft &report)
{
    w.beginObject();
    field(w, "edited", report.edited);
    field(w, "findings", report.findings);
    field(w, "summary", report.summary);
    field(w, "title", report.title);
    w.endObject();
}

void decode(JsonReader &r, ReportDraft &report)
{
    unsigned seen = 0;
    report = ReportDraft{};
    readObject(r, [&](QByteArrayView key) {
        if (key == "title") { decode(r, report.title); seen |= 1; return true; }
        if (key == "summary") { decode(r, report.summary); seen |= 2; return true; }
        if (key == "findings") { decode(r, report.findings); seen |= 4; return true; }
        if (key == "edited") { decode(r, report.edited); return true; }
        return false;
    });
    r.require(seen, {"title", "summary", "findings"});
}

} // namespace velmora
