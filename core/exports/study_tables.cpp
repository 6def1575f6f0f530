#include "core/exports/study_tables.h"

#include "core/exports/document_renderer.h"
#include "core/exports/markup.h"
#include "core/exports/qdpx_export.h"
#include "core/exports/report_export.h"
#include "core/exports/word_document.h"
#include "core/exports/zip.h"
#include "core/study/people.h"
#include "core/study/study_file.h"
#include "core/study/text_kit.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <climits>
#include <cmath>

namespace velmora {

namespace {

bool counts(const Excerpt &excerpt)
{
    return excerpt.state != ExcerptState::suggested;
}

QString stateLabel(ExcerptState state)
{
    switch (state) {
    case ExcerptState::suggested: return QStringLiteral("Suggested");
    case ExcerptState::kept: return QStringLiteral("Kept");
    case ExcerptState::worthALook: return QStringLiteral("Worth a look");
    case ExcerptState::notFiled: return QStringLiteral("Not filed");
    }
    return {};
}

// The start of the excerpt's own turn as clock text; empty when untimed.
QString turnTime(const InterviewRecord &interview, const Excerpt &excerpt)
{
    if (!interview.transcript)
        return {};
    const std::optional<Turn> turn = interview.transcript->turn(excerpt.turn);
    if (!turn || !turn->start)
        return {};
    return StudyTables::clock(*turn->start);
}

QString cellText(QStringView text)
{
    QString cleaned = text.toString();
    cleaned.remove(QLatin1Char('\r'));
    return Markup::xml(cleaned);
}

QString widthText(double width)
{
    QString text = QString::number(width, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n'))
        && !text.contains(QLatin1Char('i')))
        text += QLatin1String(".0");
    return text;
}

const char *const declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

const char *const contentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

const char *const packageRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
    "</Relationships>";

const char *const workbookRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
    "</Relationships>";

const char *const styleSheet =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"[h]:mm:ss\"/></numFmts>"
    "<fonts count=\"2\"><font><sz val=\"12\"/><name val=\"Calibri\"/></font><font><b/><sz val=\"12\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"4\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\"/></xf>"
    "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" applyAlignment=\"1\"><alignment vertical=\"top\"/></xf>"
    "</cellXfs></styleSheet>";

// The seconds of clock text, "m:ss" or "h:mm:ss"; absent for anything else.
std::optional<qint64> clockSeconds(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    qint64 seconds = 0;
    for (const QString &part : parts) {
        bool ok = false;
        const qint64 value = part.toLongLong(&ok);
        if (!ok || value < 0 || part.isEmpty() || value > 1'000'000'000)
            return std::nullopt;
        seconds = seconds * 60 + value;
    }
    return seconds;
}

// What a spreadsheet program would read as a formula rather than text.
bool looksLikeFormula(const QString &cell)
{
    if (cell.isEmpty())
        return false;
    const QChar first = cell.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
}

// A row's height in points, tall enough for its wrapped text at the
// column widths: a line of the 12-point face needs about 15.75 points,
// and a column holds about as many characters as its width counts (prose
// runs narrower than the digit the width is measured in, which leaves
// room for a wider stand-in face).
double rowHeight(const QStringList &row, const QList<double> &widths)
{
    constexpr double lineHeight = 15.75;
    constexpr double defaultWidth = 8.43;
    qsizetype lines = 1;
    for (qsizetype c = 0; c < row.size(); ++c) {
        const double width = c < widths.size() && widths[c] > 0 ? widths[c] : defaultWidth;
        const auto perLine = std::max<qsizetype>(1, static_cast<qsizetype>(width * 0.95));
        qsizetype cellLines = 0;
        for (const QStringView line : QStringView(row[c]).split(QLatin1Char('\n')))
            cellLines += std::max<qsizetype>(1, (TextKit::characterCount(line) + perLine - 1) / perLine);
        lines = std::max(lines, cellLines);
    }
    return static_cast<double>(lines) * lineHeight + 2;
}

} // namespace

QString StudyTables::clock(double seconds)
{
    // A cast of a value out of range is undefined; such a start has no time.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= double(LLONG_MAX))
        return {};
    const auto whole = static_cast<long long>(seconds);
    if (whole < 3600)
        return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
    return QString::asprintf("%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
}

QString StudyTables::leftOut(qint64 waiting)
{
    if (waiting < 1)
        return {};
    return QStringLiteral("Not included: %1 suggested %2 still waiting for review.")
        .arg(waiting)
        .arg(QLatin1String(waiting == 1 ? "passage" : "passages"));
}

qint64 StudyTables::waiting(const StudyFile &study)
{
    qint64 count = 0;
    for (const InterviewExcerpt &pair : study.allExcerpts())
        count += pair.excerpt.state == ExcerptState::suggested;
    return count;
}

QString StudyTables::columnLetters(int column)
{
    QString letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

StudyTables::Rows StudyTables::excerptRows(const StudyFile &study, const QMap<QString, QString> &anonymiseWith)
{
    QHash<QString, QString> names;
    QHash<QString, int> positions;
    for (qsizetype i = 0; i < study.codebook.themes.size(); ++i) {
        const Theme &theme = study.codebook.themes[i];
        // Ids are unique; should one repeat, the first theme stands.
        if (!names.contains(theme.id)) {
            names.insert(theme.id, theme.name);
            positions.insert(theme.id, int(i));
        }
    }

    QList<InterviewExcerpt> pairs = study.allExcerpts();
    pairs.removeIf([](const InterviewExcerpt &pair) { return !counts(pair.excerpt); });
    const auto position = [&](const Excerpt &excerpt) {
        return excerpt.themeID ? positions.value(*excerpt.themeID, INT_MAX) : INT_MAX;
    };
    std::stable_sort(pairs.begin(), pairs.end(), [&](const InterviewExcerpt &a, const InterviewExcerpt &b) {
        const int pa = position(a.excerpt);
        const int pb = position(b.excerpt);
        if (pa != pb)
            return pa < pb;
        const QString &ca = a.interview.code;
        const QString &cb = b.interview.code;
        if (ca.size() != cb.size())
            return ca.size() < cb.size();
        if (ca != cb)
            return ca < cb;
        return a.excerpt.turn < b.excerpt.turn;
    });

    Rows rows;
    rows.reserve(pairs.size() + 1);
    rows.append({QStringLiteral("Theme"), QStringLiteral("Participant"), QStringLiteral("Role"), QStringLiteral("Time"),
                 QStringLiteral("Quote"), QStringLiteral("Code"), QStringLiteral("State")});
    for (const InterviewExcerpt &pair : std::as_const(pairs)) {
        const Excerpt &excerpt = pair.excerpt;
        const auto theme = excerpt.themeID ? names.constFind(*excerpt.themeID) : names.cend();
        const auto anonymised = [&](const QString &text) { return ReportExport::anonymise(text, anonymiseWith); };
        rows.append({theme != names.cend() ? anonymised(*theme) : QStringLiteral("Not filed"),
                     People::person(pair.interview, excerpt), anonymised(pair.interview.role), turnTime(pair.interview, excerpt),
                     anonymised(excerpt.quote), anonymised(excerpt.code), stateLabel(excerpt.state)});
    }
    if (const QString note = leftOut(waiting(study)); !note.isEmpty())
        rows.append({note});
    return rows;
}

QList<StudyTables::Column> StudyTables::excerptColumns()
{
    return {Column::text, Column::text, Column::text, Column::duration, Column::text, Column::text, Column::text};
}

QList<StudyTables::Column> StudyTables::codebookColumns()
{
    return {Column::text, Column::text, Column::count, Column::count};
}

StudyTables::Rows StudyTables::codebookRows(const StudyFile &study, const QMap<QString, QString> &anonymiseWith)
{
    Rows rows{{QStringLiteral("Theme"), QStringLiteral("Definition"), QStringLiteral("Excerpts"), QStringLiteral("People")}};
    for (const Theme &theme : study.codebook.themes) {
        qint64 excerpts = 0;
        QSet<QString> people;
        for (const InterviewExcerpt &pair : study.excerpts(theme.id)) {
            if (!counts(pair.excerpt))
                continue;
            ++excerpts;
            people.insert(People::person(pair.interview, pair.excerpt));
        }
        rows.append({ReportExport::anonymise(theme.name, anonymiseWith), ReportExport::anonymise(theme.definition, anonymiseWith),
                     QString::number(excerpts), QString::number(people.size())});
    }
    if (const QString note = leftOut(waiting(study)); !note.isEmpty())
        rows.append({note});
    return rows;
}

QByteArray StudyTables::csv(const Rows &rows, const QList<Column> &columns)
{
    QString text;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        QStringList cells;
        cells.reserve(row.size());
        for (qsizetype c = 0; c < row.size(); ++c) {
            QString cell = row[c];
            const Column kind = r > 0 ? columns.value(c, Column::text) : Column::text;
            if (kind == Column::duration) {
                if (const std::optional<qint64> seconds = clockSeconds(cell))
                    cell = QString::asprintf("%lld:%02lld:%02lld", *seconds / 3600, *seconds / 60 % 60, *seconds % 60);
            } else if (kind == Column::text && looksLikeFormula(cell)) {
                cell.prepend(QLatin1Char('\''));
            }
            const bool quoted = cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"'))
                                || cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n'));
            if (quoted) {
                cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
                cells.append(QLatin1Char('"') + cell + QLatin1Char('"'));
            } else {
                cells.append(cell);
            }
        }
        text += cells.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray StudyTables::xlsx(const QString &sheet, const Rows &rows, const QList<double> &widths,
                             const QList<Column> &columns)
{
    const QList<qsizetype> bounds = TextKit::characterBounds(sheet);
    const QString sheetName = cellText(QStringView(sheet).left(bounds.size() > 32 ? bounds[31] : sheet.size()));

    QString workbook = QLatin1String(declaration);
    workbook += QLatin1String("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                              "<sheets><sheet name=\"");
    workbook += sheetName;
    workbook += QLatin1String("\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");

    QString worksheet = QLatin1String(declaration);
    worksheet += QLatin1String("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                               "<sheetViews><sheetView workbookViewId=\"0\">"
                               "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                               "</sheetView></sheetViews>");
    if (!widths.isEmpty()) {
        worksheet += QLatin1String("<cols>");
        for (qsizetype i = 0; i < widths.size(); ++i) {
            const QString n = QString::number(i + 1);
            worksheet += QLatin1String("<col min=\"") + n + QLatin1String("\" max=\"") + n + QLatin1String("\" width=\"")
                         + widthText(widths[i]) + QLatin1String("\" customWidth=\"1\"/>");
        }
        worksheet += QLatin1String("</cols>");
    }
    worksheet += QLatin1String("<sheetData>");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QString number = QString::number(r + 1);
        const QLatin1String style(r == 0 ? "1" : "2");
        worksheet += QLatin1String("<row r=\"") + number + QLatin1Char('"');
        // Readers keep a row one line high unless told otherwise, and the
        // wrapped text of a quote would run over the rows below.
        if (r > 0)
            worksheet += QLatin1String(" ht=\"") + QString::number(rowHeight(rows[r], widths), 'g', 6)
                         + QLatin1String("\" customHeight=\"1\"");
        worksheet += QLatin1Char('>');
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const QString reference = columnLetters(int(c + 1)) + number;
            const QString &cell = rows[r][c];
            const Column kind = r > 0 ? columns.value(c, Column::text) : Column::text;
            bool isCount = false;
            const qint64 count = kind == Column::count ? cell.toLongLong(&isCount) : 0;
            const std::optional<qint64> seconds = kind == Column::duration ? clockSeconds(cell) : std::nullopt;
            if (isCount) {
                worksheet += QLatin1String("<c r=\"") + reference + QLatin1String("\" s=\"2\"><v>") + QString::number(count)
                             + QLatin1String("</v></c>");
            } else if (seconds) {
                // A length of time is a fraction of a day.
                worksheet += QLatin1String("<c r=\"") + reference + QLatin1String("\" s=\"3\"><v>")
                             + QString::number(static_cast<double>(*seconds) / 86400.0, 'g', 17) + QLatin1String("</v></c>");
            } else {
                worksheet += QLatin1String("<c r=\"") + reference + QLatin1String("\" t=\"inlineStr\" s=\"") + style
                             + QLatin1String("\"><is><t xml:space=\"preserve\">") + cellText(cell) + QLatin1String("</t></is></c>");
            }
        }
        worksheet += QLatin1String("</row>");
    }
    worksheet += QLatin1String("</sheetData></worksheet>");

    const auto part = [](const char *xml) { return QByteArray(declaration) + xml; };
    return Zip::stored({
        {QStringLiteral("[Content_Types].xml"), part(contentTypes)},
        {QStringLiteral("_rels/.rels"), part(packageRelationships)},
        {QStringLiteral("xl/workbook.xml"), workbook.toUtf8()},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), part(workbookRelationships)},
        {QStringLiteral("xl/styles.xml"), part(styleSheet)},
        {QStringLiteral("xl/worksheets/sheet1.xml"), worksheet.toUtf8()},
    });
}

QByteArray StudyTables::codebookWord(const StudyFile &study, const QMap<QString, QString> &anonymiseWith,
                                     const DocumentRenderer &renderer)
{
    // A line break a name or definition holds stays a line break; the page
    // would fold it into a space.
    const auto text = [&](const QString &value) {
        return Markup::escaped(ReportExport::anonymise(value, anonymiseWith)).replace(QLatin1Char('\n'), QLatin1String("<br>"));
    };
    const qsizetype participants = People::participants(study).size();

    QString html = QLatin1String("<html><head><meta charset=\"utf-8\"><style>"
                                 "body{font-family:Georgia,serif;font-size:12pt}h1{font-size:20pt}"
                                 "h2{font-size:14pt;margin-top:18pt}p.count{color:#555;font-size:10pt}"
                                 "blockquote{margin-left:24pt}</style></head><body>");
    html += QLatin1String("<h1>") + text(study.name) + QLatin1String(": codebook</h1>");
    if (!study.question.isEmpty())
        html += QLatin1String("<p><i>") + text(study.question) + QLatin1String("</i></p>");
    for (const Theme &theme : study.codebook.themes) {
        QList<InterviewExcerpt> pairs = study.excerpts(theme.id);
        pairs.removeIf([](const InterviewExcerpt &pair) { return !counts(pair.excerpt); });
        html += QLatin1String("<h2>") + text(theme.name) + QLatin1String("</h2>");
        if (!theme.definition.isEmpty())
            html += QLatin1String("<p>") + text(theme.definition) + QLatin1String("</p>");

        // One quote of each person first, then the rest, in study order.
        QSet<QString> seen;
        QList<std::pair<const InterviewExcerpt *, QString>> firsts;
        QList<std::pair<const InterviewExcerpt *, QString>> rest;
        for (const InterviewExcerpt &pair : std::as_const(pairs)) {
            const QString person = People::person(pair.interview, pair.excerpt);
            if (seen.contains(person)) {
                rest.append({&pair, person});
            } else {
                seen.insert(person);
                firsts.append({&pair, person});
            }
        }
        html += QLatin1String("<p class=\"count\">")
                + QString::number(pairs.size()) + QLatin1String(pairs.size() == 1 ? " excerpt" : " excerpts")
                + QStringLiteral(" \u00B7 ") + QString::number(seen.size()) + QLatin1String(" of ")
                + QString::number(participants) + QLatin1String(" people</p>");
        const QList<std::pair<const InterviewExcerpt *, QString>> quotes = (firsts + rest).mid(0, 3);
        for (const auto &[pair, person] : quotes) {
            const QString time = turnTime(pair->interview, pair->excerpt);
            html += QStringLiteral("<blockquote>\u201C") + text(pair->excerpt.quote) + QStringLiteral("\u201D (") + Markup::escaped(person)
                    + (time.isEmpty() ? QString() : QLatin1String(", ") + time) + QLatin1String(")</blockquote>");
        }
    }
    if (const QString note = leftOut(waiting(study)); !note.isEmpty())
        html += QLatin1String("<p class=\"count\">") + Markup::escaped(note) + QLatin1String("</p>");
    html += QLatin1String("</body></html>");
    return WordDocument::bytes(renderer.styledText(html));
}

QByteArray StudyTables::codebookQDC(const Codebook &codebook, const QString &name,
                                    const QMap<QString, QString> &anonymiseWith)
{
    Q_UNUSED(name);
    QStringList codes;
    for (const Theme &theme : codebook.themes) {
        codes.append(QLatin1String("<Code guid=\"") + QDPXExport::themeGuid(theme.id) + QLatin1String("\" name=\"")
                     + Markup::xmlAttribute(ReportExport::anonymise(theme.name, anonymiseWith))
                     + QLatin1String("\" isCodable=\"true\"><Description>")
                     + Markup::xml(ReportExport::anonymise(theme.definition, anonymiseWith)) + QLatin1String("</Description></Code>"));
    }
    const QString document = QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                           "<CodeBook xmlns=\"urn:QDA-XML:codebook:1.0\" origin=\"Velmora\">\n<Codes>\n")
                             + codes.join(QLatin1Char('\n')) + QLatin1String("\n</Codes>\n</CodeBook>");
    return document.toUtf8();
}

} // namespace velmora
