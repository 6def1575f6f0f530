#pragma once

#include <QCoreApplication>

namespace velmora {

// The one translation context of the report and research record's texts.
struct ReportTr {
    Q_DECLARE_TR_FUNCTIONS(Report)
};

} // namespace velmora
