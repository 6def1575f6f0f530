#pragma once

#include "core/study/date.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

struct StudyFile;

// A plain account, from a study's history, of how the study was done, as
// Markdown or a web page; and what other views share of it: the two fixed
// date formats, the display name of whoever acted in a history entry, and the
// sidebar line on what has left the computer. Stateless.
class MethodsRecord {
public:
    MethodsRecord() = delete;

    struct Section {
        QString heading;
        // A line that begins with "- " is a list item, any other a paragraph.
        QStringList lines;

        bool operator==(const Section &) const = default;
    };

    struct Document {
        QString title;
        QString lede;
        // Always six, in a fixed order.
        QList<Section> sections;
        QString closing;

        bool operator==(const Document &) const = default;
    };

    // `appVersion` is the application's short version, empty when it has none.
    static Document make(const StudyFile &study, const QString &appVersion, const Date &now);
    // The display name of a history entry's `who`.
    static QString name(const QString &who);
    // The sidebar's line on what has left the computer.
    static QString footer(const StudyFile &study);

    static QString markdown(const Document &document);
    static QString webPage(const Document &document);

    // "5 Mar 2026" and "5 Mar", in British English whatever the user's
    // locale, in the local time zone.
    static QString day(const Date &date);
    static QString shortDay(const Date &date);
};

} // namespace velmora
