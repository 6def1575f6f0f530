#include "core/exports/methods_record.h"

#include "core/exports/markup.h"
#include "core/language_models/provider_kind.h"
#include "core/study/people.h"
#include "core/study/study_file.h"
#include "core/study/text_kit.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace velmora {

namespace {

// Items joined by the researcher's locale: commas and its word before the
// last item. The C locale of a bare system (LANG=C) has no such word and
// joins as American English does.
QString joinedList(const QStringList &items)
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates).createSeparatedList(items);
    return locale.createSeparatedList(items);
}

// A count followed by its noun, the singular only for exactly 1.
QString counted(qint64 n, const char *singular, const char *plural)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? singular : plural);
}

QList<StudyEvent> entries(const StudyFile &study, QLatin1String what)
{
    QList<StudyEvent> found;
    if (!study.history)
        return found;
    for (const StudyEvent &event : *study.history) {
        if (event.what == what)
            found.append(event);
    }
    return found;
}

bool historyBeganLate(const StudyFile &study)
{
    return !study.isSample && study.historySince
        && study.historySince->secondsSince2001 - study.created.secondsSince2001 > 60;
}

// A display name that opens a line takes a capital, as the replaced platform
// names do; the names of providers and "you" stay as they are.
QString openingLine(const QString &name)
{
    if (name.startsWith(QLatin1String("the on-device model")) || name.startsWith(QLatin1String("a model on this computer")))
        return name.left(1).toUpper() + name.mid(1);
    return name;
}

// What ran on this computer, named from the study itself: a record must not
// claim work that never happened (a study of imported transcripts was never
// transcribed). Empty when nothing did.
QString ranOnThisComputer(const StudyFile &study)
{
    const auto any = [&](QLatin1String what) {
        return study.history && std::any_of(study.history->cbegin(), study.history->cend(),
                                            [&](const StudyEvent &event) { return event.what == what; });
    };
    const auto recorded = [&](auto has) {
        return !study.isSample && std::any_of(study.interviews.cbegin(), study.interviews.cend(), [&](const InterviewRecord &i) {
                   return i.sourceBookmark.has_value() && has(i);
               });
    };
    QStringList steps;
    if (any(StudyEvent::What::transcribed) || recorded([](const InterviewRecord &i) { return i.transcript.has_value(); }))
        steps.append(QStringLiteral("transcription"));
    if (any(StudyEvent::What::speakers) || recorded([](const InterviewRecord &i) { return i.speakers.has_value(); }))
        steps.append(QStringLiteral("speakers"));
    if (any(StudyEvent::What::suggested))
        steps.append(QStringLiteral("suggestions"));
    if (any(StudyEvent::What::claimsChecked))
        steps.append(QStringLiteral("Check every claim"));
    if (steps.isEmpty())
        return {};
    QString sentence = steps.size() == 1 ? steps.first()
                                         : steps.mid(0, steps.size() - 1).join(QLatin1String(", ")) + QLatin1String(" and ")
                                               + steps.last();
    sentence[0] = sentence[0].toUpper();
    return sentence + QLatin1String(" ran on this computer.");
}

MethodsRecord::Section interviewsSection(const StudyFile &study)
{
    MethodsRecord::Section section{QStringLiteral("The interviews"), {}};
    const QList<StudyEvent> edits = entries(study, StudyEvent::What::turnEdited);
    const QList<StudyEvent> retimings = entries(study, StudyEvent::What::retimed);
    for (const InterviewRecord &interview : study.interviews) {
        const bool recording = interview.sourceBookmark.has_value();
        QStringList facts;
        if (study.isSample) {
            facts.append(QStringLiteral("from a made-up transcript"));
        } else if (recording) {
            const QString code = interview.transcript ? interview.transcript->language : study.language;
            const QString language = TextKit::languageName(code);
            facts.append(QStringLiteral("transcribed on this computer in ") + (language.isEmpty() ? study.language : language));
        } else {
            facts.append(QStringLiteral("from a transcript you brought in"));
        }
        if (interview.speakers && recording)
            facts.append(*interview.speakers == 1 ? QStringLiteral("1 voice heard")
                                                  : QString::number(*interview.speakers) + QLatin1String(" voices heard"));
        const QStringList codes = People::participantCodes(interview);
        if (codes.size() >= 2)
            facts.append(QStringLiteral("people: ") + joinedList(codes));
        if (interview.listening && interview.listening->through)
            facts.append(QStringLiteral("listened through on ") + MethodsRecord::day(*interview.listening->through));
        qint64 words = 0;
        for (const StudyEvent &edit : edits) {
            if (edit.interview == interview.id)
                words += edit.count.value_or(0);
        }
        if (words >= 1)
            facts.append(counted(words, "word", "words") + QLatin1String(" corrected by you"));
        if (std::any_of(retimings.cbegin(), retimings.cend(), [&](const StudyEvent &e) { return e.interview == interview.id; }))
            facts.append(QStringLiteral("re-timed against its recording"));
        section.lines.append(QLatin1String("- ") + interview.title() + QLatin1String(": ") + facts.join(QLatin1String("; "))
                             + QLatin1Char('.'));
    }
    if (study.interviews.isEmpty())
        section.lines.append(QStringLiteral("No interviews yet."));
    return section;
}

MethodsRecord::Section suggestionsSection(const StudyFile &study)
{
    MethodsRecord::Section section{QStringLiteral("Suggestions"), {}};
    qint64 suggested = 0;
    for (const StudyEvent &event : entries(study, StudyEvent::What::suggested))
        suggested += event.count.value_or(0);
    if (suggested < 1) {
        section.lines.append(QStringLiteral("No suggestions are in the history."));
    } else {
        section.lines.append(QStringLiteral("The on-device model suggested ") + counted(suggested, "passage", "passages")
                             + QLatin1Char('.'));
        const QList<StudyEvent> filed = entries(study, StudyEvent::What::filed);
        const auto elsewhere = std::count_if(filed.cbegin(), filed.cend(), [](const StudyEvent &e) {
            return e.suggestedTheme && e.theme != e.suggestedTheme;
        });
        section.lines.append(QStringLiteral("- You accepted %1 as suggested, filed %2 under another theme, and set aside %3.")
                                 .arg(entries(study, StudyEvent::What::accepted).size())
                                 .arg(elsewhere)
                                 .arg(entries(study, StudyEvent::What::setAside).size()));
    }
    section.lines.append(QStringLiteral("- You kept ")
                         + counted(entries(study, StudyEvent::What::keptByHand).size(), "passage", "passages")
                         + QLatin1String(" by hand."));
    qint64 kept = 0;
    qint64 worth = 0;
    qint64 notFiled = 0;
    qint64 waiting = 0;
    for (const InterviewExcerpt &pair : study.allExcerpts()) {
        kept += pair.excerpt.state == ExcerptState::kept;
        worth += pair.excerpt.state == ExcerptState::worthALook;
        notFiled += pair.excerpt.state == ExcerptState::notFiled;
        waiting += pair.excerpt.state == ExcerptState::suggested;
    }
    // Every state counts, so the totals add up to what the study holds.
    section.lines.append(QStringLiteral("- The study now holds %1 kept %2, %3 worth a look, %4 not filed and %5 still waiting for review.")
                             .arg(kept)
                             .arg(QLatin1String(kept == 1 ? "passage" : "passages"))
                             .arg(worth)
                             .arg(notFiled)
                             .arg(counted(waiting, "suggestion", "suggestions")));
    return section;
}

MethodsRecord::Section codebookSection(const StudyFile &study)
{
    MethodsRecord::Section section{QStringLiteral("The codebook"), {}};
    section.lines.append(QStringLiteral("The codebook is at version %1, with %2.")
                             .arg(study.codebook.version)
                             .arg(counted(study.codebook.themes.size(), "theme", "themes")));
    if (!study.history)
        return section;
    for (const StudyEvent &event : *study.history) {
        QString description;
        if (event.what == StudyEvent::What::themeAdded)
            description = QStringLiteral("you added a theme");
        else if (event.what == StudyEvent::What::themeRenamed)
            description = QStringLiteral("you renamed or redefined a theme");
        else if (event.what == StudyEvent::What::themesMerged)
            description = QStringLiteral("you merged two themes");
        else if (event.what == StudyEvent::What::themesDrafted)
            description = MethodsRecord::name(event.who) + QLatin1String(" drafted ") + QString::number(event.count.value_or(0))
                          + QLatin1String(" themes");
        else
            continue;
        QString line = QLatin1String("- ") + MethodsRecord::day(event.at) + QLatin1String(": ") + description;
        if (event.codebookVersion)
            line += QLatin1String(", version ") + QString::number(*event.codebookVersion);
        section.lines.append(line + QLatin1Char('.'));
    }
    return section;
}

MethodsRecord::Section leftSection(const StudyFile &study)
{
    MethodsRecord::Section section{QStringLiteral("What left this computer"), {}};
    const QList<StudyEvent> sent = entries(study, StudyEvent::What::sent);
    if (!sent.isEmpty()) {
        QList<QList<StudyEvent>> groups;
        QHash<QString, qsizetype> groupOf;
        for (const StudyEvent &event : sent) {
            const QString key = event.who + QLatin1Char('|') + event.model.value_or(QString());
            const auto found = groupOf.constFind(key);
            if (found == groupOf.cend()) {
                groupOf.insert(key, groups.size());
                groups.append({event});
            } else {
                groups[*found].append(event);
            }
        }
        const auto earliest = [](const QList<StudyEvent> &group) {
            return std::min_element(group.cbegin(), group.cend(), [](const StudyEvent &a, const StudyEvent &b) {
                       return a.at.secondsSince2001 < b.at.secondsSince2001;
                   })->at;
        };
        std::stable_sort(groups.begin(), groups.end(), [&](const auto &a, const auto &b) {
            return a.first().at.secondsSince2001 < b.first().at.secondsSince2001;
        });
        for (const QList<StudyEvent> &group : groups) {
            const StudyEvent &first = group.first();
            QSet<QUuid> passages;
            for (const StudyEvent &event : group) {
                for (const QUuid &id : event.excerpts.value_or(QList<QUuid>()))
                    passages.insert(id);
            }
            const Date from = earliest(group);
            const Date to = std::max_element(group.cbegin(), group.cend(), [](const StudyEvent &a, const StudyEvent &b) {
                                return a.at.secondsSince2001 < b.at.secondsSince2001;
                            })->at;
            QString dates = MethodsRecord::day(from);
            if (MethodsRecord::day(to) != dates)
                dates += QLatin1String(" to ") + MethodsRecord::day(to);
            QString line = QLatin1String("- ") + openingLine(MethodsRecord::name(first.who));
            if (first.model && !first.model->isEmpty())
                line += QLatin1String(", ") + *first.model;
            line += QLatin1String(": ") + counted(group.size(), "request", "requests") + QLatin1String(" with ")
                    + counted(passages.size(), "passage", "passages") + QLatin1String(", ") + dates
                    + QLatin1String(". Names on the study's anonymising list were replaced with participant codes first.");
            section.lines.append(line);
        }
        const QString ran = ranOnThisComputer(study);
        section.lines.append(QStringLiteral("Audio, full transcripts, memos and the report were never sent.")
                             + (ran.isEmpty() ? QString() : QLatin1Char(' ') + ran));
    } else {
        section.lines.append(MethodsRecord::footer(study) + QLatin1Char('.'));
        if (const QString ran = ranOnThisComputer(study); !ran.isEmpty())
            section.lines.append(ran);
    }
    if (historyBeganLate(study))
        section.lines.append(QStringLiteral("Velmora began keeping this history on ") + MethodsRecord::day(*study.historySince)
                             + QLatin1String("; it can't speak for the time before."));
    return section;
}

MethodsRecord::Section reportSection(const StudyFile &study)
{
    MethodsRecord::Section section{QStringLiteral("The report"), {}};
    const QList<StudyEvent> checks = entries(study, StudyEvent::What::claimsChecked);
    if (!checks.isEmpty()) {
        const StudyEvent &last = checks.last();
        section.lines.append(QStringLiteral("Check every claim last ran on %1: %2 of %3 claims hold up.")
                                 .arg(MethodsRecord::day(last.at))
                                 .arg(last.count.value_or(0))
                                 .arg(last.of.value_or(0)));
    } else {
        qint64 claims = 0;
        for (const Finding &finding : study.report.findings)
            claims += finding.claims.size();
        section.lines.append(QStringLiteral("The draft has ") + counted(claims, "claim", "claims")
                             + QLatin1String(". Check every claim hasn't run on it yet."));
    }
    return section;
}

MethodsRecord::Section memosSection(const StudyFile &study)
{
    const qint64 journal = study.journal ? study.journal->size() : 0;
    const qint64 themes = std::count_if(study.codebook.themes.cbegin(), study.codebook.themes.cend(),
                                        [](const Theme &t) { return t.memo && !t.memo->isEmpty(); });
    const qint64 interviews = std::count_if(study.interviews.cbegin(), study.interviews.cend(),
                                            [](const InterviewRecord &i) { return i.memo && !i.memo->isEmpty(); });
    return {QStringLiteral("Memos"),
            {QString::number(journal) + QLatin1String(journal == 1 ? " journal entry, " : " journal entries, ")
             + QString::number(themes) + QLatin1String(themes == 1 ? " theme memo and " : " theme memos and ")
             + QString::number(interviews) + QLatin1String(interviews == 1 ? " interview memo." : " interview memos.")
             + QLatin1String(" Their text stays in the study; Ask never answers from them.")}};
}

QString formatted(const Date &date, const QString &pattern)
{
    static const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    return british.toString(date.toDateTime().toLocalTime(), pattern);
}

} // namespace

QString MethodsRecord::day(const Date &date)
{
    return formatted(date, QStringLiteral("d MMM yyyy"));
}

QString MethodsRecord::shortDay(const Date &date)
{
    return formatted(date, QStringLiteral("d MMM"));
}

QString MethodsRecord::name(const QString &who)
{
    if (const auto kind = providerKindFromRawValue(who)) {
        switch (*kind) {
        case ProviderKind::thisMac: return QStringLiteral("the on-device model");
        case ProviderKind::appleCloud: return QStringLiteral("Apple's cloud (Private Cloud Compute)");
        case ProviderKind::localServer: return QStringLiteral("a model on this computer");
        case ProviderKind::anthropic: return QStringLiteral("Anthropic");
        case ProviderKind::openAI: return QStringLiteral("OpenAI");
        case ProviderKind::google: return QStringLiteral("Google");
        case ProviderKind::otherCompatible: return QStringLiteral("another provider");
        }
    }
    if (who == StudyEvent::Who::appleOnDevice)
        return QStringLiteral("the on-device model");
    return QStringLiteral("you");
}

QString MethodsRecord::footer(const StudyFile &study)
{
    const QList<StudyEvent> sent = entries(study, StudyEvent::What::sent);
    if (!sent.isEmpty()) {
        // The latest entry; of several at that time, the first in history order.
        const StudyEvent *last = &sent.first();
        QStringList whos;
        QSet<QUuid> passages;
        for (const StudyEvent &event : sent) {
            if (event.at.secondsSince2001 > last->at.secondsSince2001)
                last = &event;
            if (!whos.contains(event.who))
                whos.append(event.who);
            for (const QUuid &id : event.excerpts.value_or(QList<QUuid>()))
                passages.insert(id);
        }
        QStringList names;
        for (const QString &who : whos)
            names.append(name(who));
        const QString joined = joinedList(names);
        if (!passages.isEmpty())
            return counted(passages.size(), "passage", "passages") + QLatin1String(" sorted with ") + joined
                   + QLatin1String(", ") + shortDay(last->at);
        return counted(sent.size(), "request", "requests") + QLatin1String(" sent to ") + joined + QLatin1String(", ")
               + shortDay(last->at);
    }
    if (historyBeganLate(study))
        return QStringLiteral("Nothing in this study has left this computer since ") + shortDay(*study.historySince);
    return QStringLiteral("Nothing in this study has left this computer");
}

MethodsRecord::Document MethodsRecord::make(const StudyFile &study, const QString &appVersion, const Date &now)
{
    Document document;
    document.title = QStringLiteral("Methods record: ") + study.name;
    document.lede = QStringLiteral("Made by Velmora ") + appVersion + QLatin1String(" on ") + day(now)
                    + QLatin1String(", from the study's history.");
    if (study.isSample)
        document.lede += QLatin1String(" This is the sample study, a made-up study.");
    document.sections = {interviewsSection(study), suggestionsSection(study), codebookSection(study),
                         leftSection(study),       reportSection(study),      memosSection(study)};
    document.closing = QStringLiteral("This record describes what happened in Velmora, and only that. "
                                      "It doesn't replace your own ethics and data-management process.");
    return document;
}

QString MethodsRecord::markdown(const Document &document)
{
    QString text = QLatin1String("# ") + document.title + QLatin1String("\n\n") + document.lede + QLatin1Char('\n');
    for (const Section &section : document.sections)
        text += QLatin1String("\n## ") + section.heading + QLatin1String("\n\n") + section.lines.join(QLatin1Char('\n'))
                + QLatin1Char('\n');
    text += QLatin1Char('\n') + document.closing + QLatin1Char('\n');
    return text;
}

QString MethodsRecord::webPage(const Document &document)
{
    const QString title = Markup::escaped(document.title);
    QString html = QLatin1String("<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>");
    html += title;
    html += QLatin1String("</title>\n<style>\n"
                          "body{max-width:680px;margin:56px auto;padding:0 24px;font:14px/1.6 -apple-system,sans-serif;color:#1D1C19;background:#fff}\n"
                          "h1{font:500 30px/1.15 \"Libre Caslon Text\",Georgia,serif;letter-spacing:-.4px}h2{font-size:16px;margin-top:28px}\n"
                          ".lede{color:#55524B}li{margin:4px 0}footer{margin-top:40px;font-size:12px;color:#716E66}\n"
                          "</style></head><body>\n<h1>");
    html += title;
    html += QLatin1String("</h1>\n<p class=\"lede\">");
    html += Markup::escaped(document.lede);
    html += QLatin1String("</p>\n");
    for (const Section &section : document.sections) {
        html += QLatin1String("<h2>") + Markup::escaped(section.heading) + QLatin1String("</h2>\n");
        bool inList = false;
        for (const QString &line : section.lines) {
            const bool item = line.startsWith(QLatin1String("- "));
            if (item && !inList)
                html += QLatin1String("<ul>");
            else if (!item && inList)
                html += QLatin1String("</ul>");
            inList = item;
            if (item)
                html += QLatin1String("<li>") + Markup::escaped(QStringView(line).mid(2)) + QLatin1String("</li>");
            else
                html += QLatin1String("<p>") + Markup::escaped(line) + QLatin1String("</p>");
        }
        if (inList)
            html += QLatin1String("</ul>");
        html += QLatin1Char('\n');
    }
    html += QLatin1String("<footer>") + Markup::escaped(document.closing) + QLatin1String("</footer>\n</body></html>");
    return html;
}

} // namespace velmora
