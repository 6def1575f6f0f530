#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace velmora {

struct DemoStudy;
struct StudyFile;

// The sample study every researcher is offered: four interviews about
// household money, coded and written up, built from the sample document
// with the participants' roles and a report whose claims cite it.
class SampleStudy {
public:
    // One citation of the report: the first themed excerpt of the turn whose
    // quote holds `phrase` (any, when empty).
    struct Citation {
        QString participant;
        int turn = 0;
        QString phrase;
    };
    struct DraftClaim {
        QString text;
        QList<Citation> citations;
    };
    struct DraftFinding {
        QString heading;
        QList<DraftClaim> claims;
    };

    SampleStudy() = delete;

    // A new sample study from the bundled document, with new ids and dates on
    // every call. Throws what loading the document throws.
    static StudyFile make();
    // The same from a given document. Never fails; a citation the document
    // cannot serve is left out of its claim.
    static StudyFile make(const DemoStudy &document);

    // Participant code to role.
    static const QMap<QString, QString> &roles();
    // The report's findings, in order.
    static const QList<DraftFinding> &draft();

    static const QString &reportTitle();
    static const QString &reportSummary();
};

} // namespace velmora
