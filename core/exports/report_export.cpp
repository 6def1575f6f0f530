#include "core/exports/report_export.h"

#include "core/exports/document_renderer.h"
#include "core/exports/markup.h"
#include "core/exports/word_document.h"
#include "core/study/text_kit.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace velmora {

// Every whole-word match of `name` in `text` replaced by `code`. The code
// goes in as it stands: a "\1" or "$" in it is no reference to a match.
static QString replaced(const QString &text, const QString &name, const QString &code)
{
    // Most texts hold no name at all; the search is far cheaper than
    // building the pattern.
    if (!text.contains(name))
        return text;
    // Word boundaries by Unicode properties, so that a name ending in "ë"
    // or written in another script still has a boundary after it. The
    // engine's own \b leaves combining marks out of words, so a name ending
    // in a vowel sign (Devanagari, Tamil) would never match, and "Anne"
    // would match inside a decomposed "Anné": the word characters here are
    // letters and other alphabetic characters, marks, decimal digits,
    // connectors and the zero-width joiners.
    static const QString word = QStringLiteral("[\\p{Alphabetic}\\p{M}\\p{Nd}\\p{Pc}\\x{200C}\\x{200D}]");
    static const QString boundary = QStringLiteral("(?:(?<=%1)(?!%1)|(?<!%1)(?=%1))").arg(word);
    const QRegularExpression pattern(boundary + QRegularExpression::escape(name) + boundary,
                                     QRegularExpression::UseUnicodePropertiesOption);
    QString result;
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(text).mid(from, match.capturedStart() - from);
        result += code;
        from = match.capturedEnd();
    }
    if (from == 0)
        return text;
    result += QStringView(text).mid(from);
    return result;
}

QString ReportExport::anonymise(const QString &text, const QMap<QString, QString> &key)
{
    QList<std::pair<QString, QString>> names;
    for (auto it = key.cbegin(); it != key.cend(); ++it) {
        // An empty name would match at every word boundary.
        if (!it.key().isEmpty())
            names.append({it.key(), it.value()});
    }
    // The map's order is the names' sorted order, which the stable sort
    // keeps among names of equal length.
    std::stable_sort(names.begin(), names.end(), [](const auto &a, const auto &b) {
        return TextKit::characterCount(a.first) > TextKit::characterCount(b.first);
    });

    QString result = text;
    for (const auto &[name, code] : names) {
        result = replaced(result, name, code);
        result = replaced(result, TextKit::toUpper(name), code);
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
