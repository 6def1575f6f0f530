#include "core/exports/testing/export_fixtures.h"

#include "core/study/people.h"

namespace velmora::testing_support {

QUuid exportId(int n)
{
    return QUuid(QStringLiteral("8aaaaaaa-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

Date noon(int days)
{
    return Date{794145600.0 + days * 86400.0};
}

static Excerpt excerpt(int id, int turn, const char *code, const QString &quote, ExcerptState state,
                       std::optional<QString> theme, std::optional<int> at = std::nullopt)
{
    Excerpt e;
    e.id = exportId(id);
    e.turn = turn;
    e.code = QString::fromUtf8(code);
    e.quote = quote;
    e.state = state;
    e.themeID = std::move(theme);
    e.at = at;
    return e;
}

static StudyEvent event(int id, Date at, const char *who, QLatin1String what)
{
    StudyEvent e;
    e.id = exportId(id);
    e.at = at;
    e.who = QString::fromUtf8(who);
    e.what = what;
    return e;
}

StudyFile exportStudy()
{
    StudyFile study(exportId(1), QStringLiteral("Night shifts"), QStringLiteral("How do nurses rest?"),
                    QStringLiteral("en"), noon(0), {}, {}, {}, false, {}, false, true);
    const QString rest = QStringLiteral("T00000001");
    const QString trust = QStringLiteral("T00000002");
    Memo themeMemo{exportId(90), noon(1), std::nullopt, QStringLiteral("Naps come up\n\nin cars."), QList<QUuid>{exportId(31)}};
    study.codebook = Codebook{3,
                              {Theme{rest, QStringLiteral("Rest & <sleep>"), QStringLiteral("Breaks \"taken\" or not"), themeMemo},
                               Theme{trust, QStringLiteral("Trust"), QString(), Memo{exportId(91), noon(1), std::nullopt,
                                                                                     QStringLiteral("  \n "), std::nullopt}}}};

    InterviewRecord p2;
    p2.id = exportId(10);
    p2.code = QStringLiteral("P2");
    p2.role = QStringLiteral("Nurse on Zoë's ward");
    p2.sourceName = QStringLiteral("ward.m4a");
    p2.sourceBookmark = QByteArray("/home/r/ward.m4a");
    p2.speakers = 2;
    p2.status = InterviewStatus::ready();
    Turn question{1, SpeakerRole::interviewer, QStringLiteral("How do you rest?"), 0.5, std::nullopt, QStringLiteral("S1")};
    Turn nap{2, SpeakerRole::participant, QStringLiteral("Zoë and I nap in the car \U0001F600 most nights."), 65.2,
             std::nullopt, QStringLiteral("S2")};
    Turn rare{3, SpeakerRole::participant, QStringLiteral("Breaks are rare."), 3725.9, std::nullopt, QStringLiteral("S2")};
    p2.transcript = Transcript{QStringLiteral("en"), study.question, {question, nap, rare}};
    p2.people = QList<Person>{{QStringLiteral("Interviewer"), SpeakerRole::interviewer, {QStringLiteral("S1")}},
                              {QStringLiteral("P2"), SpeakerRole::participant, {QStringLiteral("S2")}}};
    p2.excerpts = {excerpt(31, 2, "napping", QStringLiteral("nap in the car \U0001F600"), ExcerptState::kept, rest, 10),
                   excerpt(32, 3, "rare breaks", QStringLiteral("Breaks are rare."), ExcerptState::worthALook, rest, 0),
                   excerpt(33, 2, "most nights", QStringLiteral("most nights"), ExcerptState::suggested, trust),
                   excerpt(34, 3, "rare", QStringLiteral("rare"), ExcerptState::notFiled, std::nullopt)};
    p2.memo = Memo{exportId(92), noon(2), std::nullopt, QStringLiteral("Zoë came in late."), std::nullopt};
    p2.listening = Listening{QByteArray(), noon(3)};

    InterviewRecord p10;
    p10.id = exportId(11);
    p10.code = QStringLiteral("P10");
    p10.sourceName = QStringLiteral("p10.txt");
    p10.status = InterviewStatus::ready();
    p10.speakers = 1;
    p10.transcript = Transcript{QStringLiteral("en"), study.question,
                                {Turn{1, SpeakerRole::participant, QStringLiteral("I trust the night team, \"mostly\"."),
                                      std::nullopt, std::nullopt, std::nullopt}}};
    p10.excerpts = {excerpt(35, 1, "trust", QStringLiteral("I trust the night team"), ExcerptState::kept, trust, 0),
                    excerpt(36, 1, "ghost", QStringLiteral("no longer said"), ExcerptState::kept, QStringLiteral("TGONE"))};

    InterviewRecord p1;
    p1.id = exportId(12);
    p1.code = QStringLiteral("P1");
    p1.sourceName = QStringLiteral("later.wav");
    p1.sourceBookmark = QByteArray("/home/r/later.wav");
    p1.status = InterviewStatus::waiting();

    study.interviews = {p2, p10, p1};

    study.journal = QList<Memo>{Memo{exportId(93), noon(4), std::nullopt, QStringLiteral("Ward visits <done>."), std::nullopt}};
    study.historySince = Date{noon(0).secondsSince2001 + 3600};

    QList<StudyEvent> history;
    StudyEvent suggested = event(60, noon(1), "appleOnDevice", StudyEvent::What::suggested);
    suggested.count = 5;
    history << suggested << event(61, noon(1), "researcher", StudyEvent::What::accepted)
            << event(62, noon(1), "researcher", StudyEvent::What::accepted);
    StudyEvent moved = event(63, noon(1), "researcher", StudyEvent::What::filed);
    moved.suggestedTheme = trust;
    moved.theme = rest;
    StudyEvent same = event(64, noon(1), "researcher", StudyEvent::What::filed);
    same.suggestedTheme = rest;
    same.theme = rest;
    history << moved << same << event(65, noon(1), "researcher", StudyEvent::What::setAside)
            << event(66, noon(1), "researcher", StudyEvent::What::keptByHand);
    StudyEvent added = event(67, noon(0), "researcher", StudyEvent::What::themeAdded);
    added.codebookVersion = 1;
    StudyEvent drafted = event(68, noon(1), "appleOnDevice", StudyEvent::What::themesDrafted);
    drafted.count = 1;
    drafted.codebookVersion = 2;
    history << added << drafted;
    StudyEvent sentA = event(69, noon(3), "anthropic", StudyEvent::What::sent);
    sentA.model = QStringLiteral("claude-x");
    sentA.excerpts = QList<QUuid>{exportId(31), exportId(32)};
    StudyEvent sentB = sentA;
    sentB.id = exportId(70);
    sentB.at = noon(7);
    sentB.excerpts = QList<QUuid>{exportId(32)};
    StudyEvent sentC = event(71, noon(3), "openAI", StudyEvent::What::sent);
    history << sentA << sentB << sentC;
    StudyEvent edited = event(72, noon(2), "researcher", StudyEvent::What::turnEdited);
    edited.interview = p2.id;
    edited.count = 3;
    StudyEvent loose = event(73, noon(2), "researcher", StudyEvent::What::turnEdited);
    loose.count = 4;
    StudyEvent retimed = event(74, noon(2), "appleOnDevice", StudyEvent::What::retimed);
    retimed.interview = p2.id;
    StudyEvent checked = event(75, noon(8), "appleOnDevice", StudyEvent::What::claimsChecked);
    checked.count = 2;
    checked.of = 3;
    history << edited << loose << retimed << checked;
    study.history = history;
    return study;
}

ReportDocument exportReport(const StudyFile &study)
{
    ReportDocument report;
    report.title = QStringLiteral("Rest & what \"counts\"");
    report.summary = QStringLiteral("Zoë's ward naps in cars; it's <rare> to rest.");
    report.excerpts = People::citable(study);
    report.findings = {
        Finding{exportId(80), QStringLiteral("Naps are snatched"),
                {Claim{exportId(81), QStringLiteral("Nurses nap in cars."), {exportId(32), exportId(31), exportId(32)}},
                 Claim{exportId(82), QStringLiteral("Nobody is cited here."), {exportId(99)}}}},
        Finding{exportId(83), QStringLiteral("Trust"),
                {Claim{exportId(84), QStringLiteral("The team is trusted, as Zoë says."), {exportId(35), exportId(31)}}}},
        Finding{exportId(85), QStringLiteral("Open questions"), {}},
    };
    report.memos = {ReportDocument::MemoEntry{QStringLiteral("Rest & <sleep>"), QStringLiteral("Naps come up\n\nin cars."),
                                              {QStringLiteral("P2, 1:05"), QStringLiteral("Zoë")}},
                    ReportDocument::MemoEntry{QStringLiteral("Journal"), QStringLiteral("One line."), {}}};
    return report;
}

QDPXExport::Input projectInput(const StudyFile &study, const QMap<QString, QString> &key)
{
    QDPXExport::Input input;
    input.name = study.name;
    input.codebook = study.codebook;
    for (const InterviewRecord &interview : study.interviews) {
        if (!interview.transcript)
            continue;
        input.interviews.append(
            {interview.code, *interview.transcript, interview.excerpts, People::persons(interview), interview.memo});
    }
    for (const Memo &entry : study.journal.value_or(QList<Memo>()))
        input.notes.append({QStringLiteral("Journal"), entry.text, entry.created});
    input.citations = {{exportId(31), QStringLiteral("P2, 1:05")}, {exportId(35), QStringLiteral("P10")}};
    input.anonymiseWith = key;
    input.now = noon(9);
    return input;
}

} // namespace velmora::testing_support
