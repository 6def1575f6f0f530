#include "core/exports/report_export.h"

#include "core/exports/document_renderer.h"
#include "core/exports/markup.h"
#include "core/exports/word_document.h"
#include "core/study/text_kit.h"

#include <QList>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace velmora {

namespace {

// The last scalar of the character that ends at `end` in `text`.
char32_t scalarBefore(QStringView text, qsizetype end)
{
    if (end <= 0)
        return 0;
    const char16_t unit = text[end - 1].unicode();
    if (QChar::isLowSurrogate(unit) && end >= 2 && QChar::isHighSurrogate(text[end - 2].unicode()))
        return QChar::surrogateToUcs4(text[end - 2].unicode(), unit);
    return unit;
}

// Whether a name may end (or begin) against `neighbour`: where either side
// is written without spaces between words (Han, Kana, Thai, ...), a name
// stands wherever it occurs; elsewhere the two must not be one word.
bool standsApart(char32_t namePart, char32_t neighbour)
{
    // A name that ends in punctuation ("J.R. Smith+") ends there, whatever
    // follows; otherwise the neighbour must not continue its word.
    if (neighbour == 0 || !TextKit::isWordCharacter(neighbour) || !TextKit::isWordCharacter(namePart))
        return true;
    return TextKit::isWrittenWithoutSpaces(namePart) || TextKit::isWrittenWithoutSpaces(neighbour);
}

struct Name {
    QString folded;
    char32_t first = 0;
    char32_t last = 0;
    QString code;
};

// Every whole occurrence of the name in `text`, matched on folded text, so
// that case, accents and width do not hide it; matches begin and end on
// whole characters (grapheme clusters), so nothing is half-replaced.
QString replaced(const QString &text, const FoldedText &folded, const Name &name)
{
    QString result;
    qsizetype from = 0;
    for (std::optional<TextRange> match = folded.find(name.folded); match;
         match = folded.find(name.folded, match->end)) {
        const TextRange source = folded.sourceUtf16(*match);
        const char32_t before = scalarBefore(text, source.start);
        const char32_t after = source.end < text.size() ? TextKit::firstScalar(QStringView(text).sliced(source.end)) : 0;
        if (!standsApart(name.first, before) || !standsApart(name.last, after))
            continue;
        result += QStringView(text).sliced(from, source.start - from);
        result += name.code;
        from = source.end;
    }
    if (from == 0)
        return text;
    result += QStringView(text).sliced(from);
    return result;
}

} // namespace

QString ReportExport::anonymise(const QString &text, const QMap<QString, QString> &key)
{
    if (key.isEmpty() || text.isEmpty())
        return text;
    QList<Name> names;
    QList<qsizetype> lengths;
    for (auto it = key.cbegin(); it != key.cend(); ++it) {
        const QString trimmed = it.key().trimmed();
        QString folded = TextKit::folded(trimmed);
        // An empty name would match everywhere.
        if (folded.isEmpty())
            continue;
        names.append({std::move(folded), TextKit::firstScalar(trimmed), scalarBefore(trimmed, trimmed.size()), it.value()});
        lengths.append(TextKit::characterCount(trimmed));
    }
    // Longest first, so "Ann Lee" is replaced before "Ann"; the map's sorted
    // order stands among names of equal length.
    QList<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return lengths[a] > lengths[b]; });

    QString result = text;
    FoldedText folded = TextKit::fold(result);
    for (const qsizetype i : std::as_const(order)) {
        if (!folded.text.contains(names[i].folded))
            continue;
        QString next = replaced(result, folded, names[i]);
        if (next.isSharedWith(result) || next == result)
            continue;
        result = std::move(next);
        folded = TextKit::fold(result);
    }
    return result;
}

namespace {

// Every text of the page goes through here: anonymised, then escaped.
class PageText {
public:
    explicit PageText(const QMap<QString, QString> &key) : m_key(key) {}
    QString operator()(const QString &text) const { return Markup::escaped(ReportExport::anonymise(text, m_key)); }

private:
    const QMap<QString, QString> &m_key;
};

const char *const reportStyle =
    "body{max-width:680px;margin:56px auto;padding:0 24px;font:17px/1.65 \"Libre Caslon Text\",Georgia,serif;color:#1D1C19;background:#fff}\n"
    "h1{font-weight:500;font-size:34px;line-height:1.15;letter-spacing:-.4px}h2{font-weight:500;font-size:20px;margin-top:32px}\n"
    ".n{color:#2B635B;margin-right:10px}.lede{font:14px/1.55 -apple-system,sans-serif;color:#55524B}\n"
    "a.cite{font:600 11px -apple-system,sans-serif;color:#2B635B;background:rgba(43,99,91,.10);padding:1px 6px;border-radius:9px;text-decoration:none;white-space:nowrap}\n"
    "ol{padding-left:20px}li{margin:14px 0}blockquote{margin:0}li span{font:12px -apple-system,sans-serif;color:#716E66}\n"
    "footer{margin-top:48px;font:12px -apple-system,sans-serif;color:#716E66}\n"
    "h3{font:600 14px -apple-system,sans-serif;margin:22px 0 4px}.cites{font:12px -apple-system,sans-serif;color:#716E66}\n";

} // namespace

QString ReportExport::webPage(const ReportDocument &document, const QMap<QString, QString> &anonymiseWith)
{
    const PageText page(anonymiseWith);

    // Source numbers follow first citation, across all findings.
    QList<QUuid> sources;
    QHash<QUuid, int> numbers;
    for (const Finding &finding : document.findings) {
        for (const Claim &claim : finding.claims) {
            for (const QUuid &id : claim.citations) {
                if (document.excerpts.contains(id) && !numbers.contains(id)) {
                    sources.append(id);
                    numbers.insert(id, int(sources.size()));
                }
            }
        }
    }

    const QString title = page(document.title);
    QString html;
    html += QLatin1String("<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>");
    html += title;
    html += QLatin1String("</title>\n<style>\n");
    html += QLatin1String(reportStyle);
    html += QLatin1String("</style></head><body>\n<h1>");
    html += title;
    html += QLatin1String("</h1>\n<p class=\"lede\">");
    html += page(document.summary);
    html += QLatin1String("</p>\n");

    for (qsizetype i = 0; i < document.findings.size(); ++i) {
        const Finding &finding = document.findings[i];
        html += QLatin1String("<h2><span class=\"n\">");
        html += QString::number(i + 1);
        html += QLatin1String("</span>&ensp;");
        html += page(finding.heading);
        html += QLatin1String("</h2>\n<p>");
        for (const Claim &claim : finding.claims) {
            html += page(claim.text);
            QStringList links;
            for (const QUuid &id : claim.citations) {
                const auto cited = document.excerpts.constFind(id);
                if (cited == document.excerpts.cend())
                    continue;
                links.append(QLatin1String("<a class=\"cite\" href=\"#s") + QString::number(numbers.value(id))
                             + QLatin1String("\">") + page(cited->participant) + QLatin1String("</a>"));
            }
            if (!links.isEmpty())
                html += QLatin1Char(' ') + links.join(QLatin1Char(' '));
            html += QLatin1Char(' ');
        }
        html += QLatin1String("</p>\n");
    }

    html += QLatin1String("<h2>Sources</h2>\n<ol>\n");
    QStringList entries;
    for (qsizetype n = 0; n < sources.size(); ++n) {
        const CitedExcerpt &cited = document.excerpts[sources[n]];
        entries.append(QLatin1String("<li id=\"s") + QString::number(n + 1) + QStringLiteral("\"><blockquote>\u201C")
                       + page(cited.excerpt.quote) + QStringLiteral("\u201D</blockquote><span>") + page(cited.participant)
                       + QStringLiteral(" \u00B7 ") + page(cited.excerpt.code) + QLatin1String("</span></li>"));
    }
    html += entries.join(QLatin1Char('\n'));
    html += QLatin1String("\n</ol>\n");

    if (!document.memos.isEmpty()) {
        html += QLatin1String("<h2>Memos</h2>\n");
        QStringList memos;
        for (const ReportDocument::MemoEntry &memo : document.memos) {
            QString entry = QLatin1String("<h3>") + page(memo.heading) + QLatin1String("</h3>\n");
            for (const QString &line : memo.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                entry += QLatin1String("<p>") + page(line) + QLatin1String("</p>");
            if (!memo.cites.isEmpty()) {
                QStringList cites;
                for (const QString &cite : memo.cites)
                    cites.append(page(cite));
                entry += QLatin1String("<p class=\"cites\">Cites ") + cites.join(QLatin1String(", ")) + QLatin1String("</p>");
            }
            memos.append(entry);
        }
        html += memos.join(QLatin1Char('\n'));
        html += QLatin1Char('\n');
    }

    html += QLatin1String("<p>&nbsp;</p>\n<footer>Made with Velmora. Every claim links to what people said.</footer>\n</body></html>");
    return html;
}

QByteArray ReportExport::word(const ReportDocument &document, const QMap<QString, QString> &anonymiseWith,
                              const DocumentRenderer &renderer)
{
    return WordDocument::bytes(renderer.styledText(webPage(document, anonymiseWith)));
}

QByteArray ReportExport::pdf(const ReportDocument &document, const QMap<QString, QString> &anonymiseWith,
                             const DocumentRenderer &renderer)
{
    return pdf(webPage(document, anonymiseWith), anonymise(document.title, anonymiseWith), renderer);
}

QByteArray ReportExport::pdf(const QString &html, const QString &title, const DocumentRenderer &renderer)
{
    return renderer.pdf(html, title);
}

} // namespace velmora
