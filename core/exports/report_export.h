#pragma once

#include "core/exports/report_document.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace velmora {

class DocumentRenderer;

// The report as files the researcher takes away: one web page, and the Word
// document and PDF made from it; and the one routine that replaces
// participants' names by their codes, shared by every anonymised export and
// the anonymising model wrapper. Stateless.
class ReportExport {
public:
    ReportExport() = delete;

    // `text` with every name of `key` (name to code) replaced by its code.
    // Names match whatever their case, accents or width (the text kit's
    // folding), on whole characters; in scripts written with spaces only as
    // whole words, in scripts without them (Han, Kana, Thai, ...) wherever
    // they occur. Longer names go first, so "Ann Lee" wins over "Ann"; names
    // of equal length go in the key's order. Never fails; an empty key
    // leaves the text as it is.
    static QString anonymise(const QString &text, const QMap<QString, QString> &key);

    // The report as one HTML page, every text anonymised with the key and
    // escaped. Sources are numbered in order of first citation; a citation
    // of a passage missing from the document's excerpts is left out.
    static QString webPage(const ReportDocument &document, const QMap<QString, QString> &anonymiseWith);
    // The page as an Office Open XML text document. Throws what the
    // renderer throws.
    static QByteArray word(const ReportDocument &document, const QMap<QString, QString> &anonymiseWith,
                           const DocumentRenderer &renderer);
    // The page as a PDF titled with the anonymised (not escaped) title.
    static QByteArray pdf(const ReportDocument &document, const QMap<QString, QString> &anonymiseWith,
                          const DocumentRenderer &renderer);
    // Any page as a PDF titled `title`; the methods record uses it too.
    static QByteArray pdf(const QString &html, const QString &title, const DocumentRenderer &renderer);
};

} // namespace velmora
