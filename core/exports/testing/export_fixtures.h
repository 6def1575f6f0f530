#pragma once

#include "core/exports/qdpx_export.h"
#include "core/exports/report_document.h"
#include "core/study/study_file.h"

namespace velmora::testing_support {

// Ids of the fixtures' records: 8AAAAAAA-0000-4000-8000-00000000000n.
QUuid exportId(int n);

// 2 March 2026 + `days`, at noon UTC, so the day reads the same in every
// time zone within eleven hours of UTC.
Date noon(int days);

// A small study that touches every export rule: three interviews (a
// recording of P2 with interviewer and timed turns, an imported transcript of
// P10, an untranscribed P1), two themes whose first name needs escaping, one
// passage of each state, one filed under a theme the codebook lacks, memos,
// a journal entry and a history of every kind the methods record reads.
StudyFile exportStudy();

// The study's report: two findings citing its passages, a citation of a
// missing passage, and one memo entry.
ReportDocument exportReport(const StudyFile &study);

// The project export's input for a study, as the export sheet builds it:
// one interview per transcript, the journal as project notes.
QDPXExport::Input projectInput(const StudyFile &study, const QMap<QString, QString> &key = {});

} // namespace velmora::testing_support
