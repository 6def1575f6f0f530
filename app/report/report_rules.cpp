/*
 * Works out the report page's texts and choices from plain values and a study model it only reads.
 * The citation functions make a round trip: citeLink puts a passage id in a link, citedPassage
 * takes it out again, and both it and droppedPassages leave the strict reading of an id to
 * passageID. Ages come from relative, which falls back to a date formatted by ICU. Nothing is kept
 * between calls but two compiled patterns.
 */
#include "app/report/report_rules.h"

#include "app/report/report_tr.h"
#include "app/study/study_model.h"
#include "core/exports/methods_record.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <unicode/udat.h>

#include <cmath>

namespace velmora {

namespace {

// The date and time in the user's locale, medium date and short time.
QString localDateTime(const Date &date)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray locale = QLocale().name().toUtf8();
    // ICU takes the time style before the date style; the null zone means the default time zone.
    UDateFormat *format = udat_open(UDAT_SHORT, UDAT_MEDIUM, locale.constData(), nullptr, 0, nullptr, 0, &status);
    if (U_FAILURE(status) || !format)
        return QLocale().toString(date.toDateTime().toLocalTime(), QLocale::ShortFormat);
    // ICU counts milliseconds from 1970.
    const UDate when = (date.secondsSince2001 + 978307200.0) * 1000.0;
    UChar buffer[128];
    // Text too long for the buffer sets a failing status and so ends in the Qt fallback below.
    // Text of exactly 128 units passes but has no terminating null, which is why the string is
    // built from the length.
    const int32_t length = udat_format(format, when, buffer, 128, nullptr, &status);
    // Closed before the status is looked at, so both ways out release it.
    udat_close(format);
    if (U_FAILURE(status) || length <= 0)
        return QLocale().toString(date.toDateTime().toLocalTime(), QLocale::ShortFormat);
    return QString(reinterpret_cast<const QChar *>(buffer), std::min<qsizetype>(length, 128));
}

} // namespace

QString ReportRules::relative(const Date &edited, const Date &now)
{
    const double seconds = now.secondsSince2001 - edited.secondsSince2001;
    // Written as a negation so that a NaN difference also gives "just now" and doesn't slip
    // through both comparisons to the date. 59.9 seconds is "just now", 60 is "1 min ago", and
    // 3599 cuts down to 59 minutes.
    if (!(seconds >= 60))
        return ReportTr::tr("just now");
    if (seconds < 3600)
        return ReportTr::tr("%1 min ago").arg(static_cast<qint64>(seconds / 60));
    return localDateTime(edited);
}

QString ReportRules::draftDetail(const std::optional<Date> &edited, const Date &now)
{
    if (!edited)
        return ReportTr::tr("Draft");
    return ReportTr::tr("Draft · edited %1").arg(relative(*edited, now));
}

QString ReportRules::problem(const ClaimStatus &status)
{
    using Kind = ClaimStatus::Kind;
    switch (status.kind) {
    case Kind::quoteNotFound:
        return ReportTr::tr("This claim needs a look: the words “%1” aren't in what it cites.").arg(status.quotation);
    case Kind::doesNotSupport: {
        // Only the first letter is lowered, to fit mid-sentence: "Manual Tracking" becomes "manual
        // Tracking".
        QString topic = status.excerptCode;
        if (topic.isEmpty())
            topic = ReportTr::tr("something else");
        else
            topic = topic.left(1).toLower() + topic.mid(1);
        // Both values go in with one call, so a "%2" inside the participant's name is not taken
        // for a placeholder.
        return ReportTr::tr("This claim needs a look. It cites %1, but that passage is about %2.")
            .arg(status.participant, topic);
    }
    case Kind::uncited:
        return ReportTr::tr("This claim needs a look: it cites nothing yet. Drag a passage onto it from the evidence.");
    case Kind::unchecked:
        return ReportTr::tr("This claim couldn't be checked: no answer came back for one of its citations. Check "
                            "again in a moment.");
    case Kind::holdsUp:
        break;
    }
    return {};
}

QString ReportRules::chipText(const QString &citation)
{
    QString label = citation;
    label.replace(QChar(0x20), QChar(0xA0));
    return QChar(0x202F) + label + QChar(0x202F);
}

QUrl ReportRules::citeLink(const QUuid &passage)
{
    // The id stands where a URL has its host, which is where citedPassage looks for it.
    return QUrl(QStringLiteral("velmora-cite://") + passage.toString(QUuid::WithoutBraces).toUpper());
}

std::optional<QUuid> ReportRules::passageID(QStringView text)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    // Checked before parsing because QUuid::fromString also accepts braces and answers bad text
    // with a null id instead of a failure.
    if (!form.match(text.toString()).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

std::optional<QUuid> ReportRules::citedPassage(const QUrl &link)
{
    if (link.scheme() != QLatin1String("velmora-cite"))
        return std::nullopt;
    // QUrl lower-cases a host; the id reads the same in either case.
    return passageID(link.host(QUrl::FullyEncoded));
}

QList<QUuid> ReportRules::droppedPassages(const QString &text)
{
    QList<QUuid> ids;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (const std::optional<QUuid> id = passageID(line.trimmed()))
            ids << *id;
    }
    return ids;
}

// Counts the themes of the passages cited in the current finding and picks the most frequent. With
// no current finding, one that isn't in the report, or no citation that leads to a theme, it falls
// back to the first theme by weight.
std::optional<QString> ReportRules::suggestedTheme(const StudyModel &model)
{
    const QList<Theme> byWeight = model.themesByWeight();
    const std::optional<QUuid> current = model.currentFinding();
    const ReportDraft &report = model.file().report;
    const Finding *finding = nullptr;
    for (const Finding &f : report.findings) {
        if (current && f.id == *current) {
            finding = &f;
            break;
        }
    }
    if (finding) {
        QHash<QString, qsizetype> counts;
        // The hash has no dependable order, so the order of first citation is kept separately for
        // the last tie-break.
        QStringList metOrder;
        for (const Claim &claim : finding->claims) {
            for (const QUuid &id : claim.citations) {
                // Citations whose passage can't be located, or is filed under no theme, don't
                // count.
                const std::optional<InterviewExcerpt> found = model.locate(id);
                if (!found || !found->excerpt.themeID)
                    continue;
                const QString &theme = *found->excerpt.themeID;
                if (!counts.contains(theme))
                    metOrder << theme;
                ++counts[theme];
            }
        }
        if (!counts.isEmpty()) {
            // For citations filed under A, B, B, A, C the best count is 2, shared by A and B; if B
            // comes before A by weight, B is returned.
            qsizetype best = 0;
            for (qsizetype n : std::as_const(counts))
                best = std::max(best, n);
            // Ties go to the theme that comes first by weight, then to the
            // one cited first for ids the codebook no longer has.
            for (const Theme &theme : byWeight) {
                // An uncited theme reads as 0 here and can't match, since `best` is at least 1.
                if (counts.value(theme.id) == best)
                    return theme.id;
            }
            for (const QString &theme : std::as_const(metOrder)) {
                if (counts.value(theme) == best)
                    return theme;
            }
        }
    }
    if (byWeight.isEmpty())
        return std::nullopt;
    return byWeight.first().id;
}

std::optional<double> ReportRules::passageStart(const StudyModel &model, const QUuid &passage)
{
    const std::optional<InterviewExcerpt> found = model.locate(passage);
    return found ? passageStart(*found) : std::nullopt;
}

std::optional<double> ReportRules::passageStart(const InterviewExcerpt &found)
{
    if (!found.interview.transcript)
        return std::nullopt;
    const std::optional<Turn> turn = found.interview.transcript->turn(found.excerpt.turn);
    // Zero is a valid start. The finite check is needed as well as the sign check, because NaN is
    // not less than 0.
    if (!turn || !turn->start || !std::isfinite(*turn->start) || *turn->start < 0)
        return std::nullopt;
    return turn->start;
}

ReportRules::RecordLine ReportRules::recordLine(const QString &line)
{
    // Needs the dash and the space, so a line such as "-5" passes through unchanged.
    if (line.startsWith(QLatin1String("- ")))
        return {QStringLiteral("·  ") + line.mid(2), true};
    return {line, false};
}

QString ReportRules::recordFileName(const QString &study, const QString &extension)
{
    QString name = study;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QChar(0), QLatin1Char('-'));
    return ReportTr::tr("%1 methods record.%2").arg(name, extension);
}

QStringList ReportRules::splitTerms(const QString &terms)
{
    // CRLF has to come first among the alternatives, or its two characters would cut twice:
    // "Ana\r\nBo" gives "Ana", "Bo", not an empty piece between them. A break at the end still
    // yields a last empty piece.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\n\\v\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
    return terms.split(breaks);
}

QString ReportRules::entryDate(const Date &created, const std::optional<Date> &edited)
{
    QString line = MethodsRecord::day(created);
    if (edited)
        line += ReportTr::tr(", edited %1").arg(MethodsRecord::shortDay(*edited));
    return line;
}

} // namespace velmora
