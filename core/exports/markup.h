#pragma once

#include <QString>
#include <QStringView>

namespace velmora {

// Text made safe for the pages and XML documents the exports write.
class Markup {
public:
    Markup() = delete;

    // The four replacements every export applies, in this order: "&", "<",
    // ">" and the double quote become entities; apostrophes stay.
    static QString escaped(QStringView text);
    // The text without the characters XML 1.0 forbids (control characters
    // other than tab, line feed and carriage return, U+FFFE and U+FFFF), so a
    // stray character in a transcript cannot make a document malformed.
    static QString xmlClean(QStringView text);
    // Cleaned, then escaped: every text an XML writer puts in a document.
    static QString xml(QStringView text);
    // As `xml`, for an attribute's value: line breaks and tabs become
    // character references, since a reader folds them to spaces otherwise.
    static QString xmlAttribute(QStringView text);
};

} // namespace velmora
