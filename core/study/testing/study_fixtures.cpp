#include "core/study/testing/study_fixtures.h"

namespace velmora::testing_support {

QUuid uuid(int n)
{
    return QUuid(QStringLiteral("a1b2c3d4-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

StudyFile bareStudy()
{
    return StudyFile(uuid(1), QStringLiteral("Night shifts"), QStringLiteral("How do nurses rest?"),
                     QStringLiteral("en"), Date{86400}, Codebook{0, {}}, {},
                     ReportDraft{QStringLiteral(""), QStringLiteral(""), {}, std::nullopt}, false, {}, false,
                     std::nullopt);
}

StudyFile fullStudy()
{
    StudyFile study = bareStudy();
    study.setupFinished = true;
    study.anonymise = true;
    study.anonymiseKey = {{QStringLiteral("Zoë Ward"), QStringLiteral("P1")},
                          {QStringLiteral("Amir"), QStringLiteral("P2")}};

    const Memo memo{uuid(10), Date{1000.5}, Date{2000.25}, QStringLiteral("Line one\nline \"two\"\t\u00e9\U0001F600"),
                    QList<QUuid>{uuid(30)}};
    study.codebook = Codebook{3,
                              {Theme{QStringLiteral("TA1B2C3D4"), QStringLiteral("Rest"),
                                     QStringLiteral("Sleep, breaks"), memo},
                               Theme{QStringLiteral("T00000002"), QStringLiteral("Trust"), QString(), std::nullopt}}};

    Turn question{1, SpeakerRole::interviewer, QStringLiteral("How do you rest?"), 0.5,
                  QList<TimedWord>{{0.5, 0.75, QStringLiteral(" How"), 0.91}, {0.75, 1.0, QStringLiteral(" do"), std::nullopt}},
                  QStringLiteral("S1")};
    Turn answer{2, SpeakerRole::participant, QStringLiteral("We moved house twice that year."), 1.25,
                QList<TimedWord>{{1.25, 1.5, QStringLiteral(" We"), 0.5}}, QStringLiteral("S2")};

    Excerpt excerpt{uuid(30), 2, QStringLiteral("moving"), QStringLiteral("moved house"), ExcerptState::kept,
                    QStringLiteral("TA1B2C3D4"), 2, true, false, 3, 3, QStringLiteral("moved home")};
    Excerpt held{uuid(31), 2, QStringLiteral("year"), QStringLiteral("that year"), ExcerptState::suggested,
                 std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt};

    InterviewRecord interview;
    interview.id = uuid(20);
    interview.code = QStringLiteral("P1");
    interview.role = QStringLiteral("Nurse");
    interview.sourceName = QStringLiteral("ward 3.m4a");
    interview.sourceBookmark = QByteArray("/home/r/ward 3.m4a\x00\xff", 20);
    interview.duration = 3600.125;
    interview.speakers = 2;
    interview.status = InterviewStatus::transcribing(0.25);
    interview.transcript = Transcript{QStringLiteral("en"), QStringLiteral("How do nurses rest?"), {question, answer}};
    interview.excerpts = {excerpt};
    interview.heldSuggestions = QList<Excerpt>{held};
    interview.memo = memo;
    interview.people = QList<Person>{{QStringLiteral("Interviewer"), SpeakerRole::interviewer, {QStringLiteral("S1")}},
                                     {QStringLiteral("P1"), SpeakerRole::participant, {QStringLiteral("S2")}}};
    interview.listening = Listening{QByteArray("\x07\x01", 2), Date{5000}};

    InterviewRecord failed;
    failed.id = uuid(21);
    failed.code = QStringLiteral("P2");
    failed.sourceName = QStringLiteral("b.wav");
    failed.status = InterviewStatus::couldNotTranscribe(QStringLiteral("Velmora couldn't read \"b.wav\"."));

    study.interviews = {interview, failed};
    study.report = ReportDraft{QStringLiteral("Report"), QStringLiteral("Summary"),
                               {Finding{uuid(40), QStringLiteral("Rest is rare"),
                                        {Claim{uuid(41), QStringLiteral("Nurses move often."), {uuid(30)}}}}},
                               Date{7000}};
    study.journal = QList<Memo>{memo};

    StudyEvent sent{uuid(50), Date{8000}, QStringLiteral("anthropic"), QString(StudyEvent::What::sent)};
    sent.name = QStringLiteral("Accept");
    sent.codebookVersion = 3;
    sent.interview = uuid(20);
    sent.turn = 2;
    sent.excerpts = QList<QUuid>{uuid(30)};
    sent.theme = QStringLiteral("TA1B2C3D4");
    sent.suggestedTheme = QStringLiteral("T00000002");
    sent.model = QStringLiteral("model-x");
    sent.characters = 120;
    sent.answered = false;
    sent.count = 1;
    sent.of = 2;
    study.history = QList<StudyEvent>{sent};
    study.historySince = Date{-0.5};
    study.glossary = QList<QString>{QStringLiteral("Zoë"), QStringLiteral("ICU")};
    study.numbers = NumberStyle::words;
    return study;
}

StudyFile goldenStudy()
{
    StudyFile study = bareStudy();
    study.codebook = Codebook{1, {Theme{QStringLiteral("T1A2B3C4D"), QStringLiteral("Rest"), QString(), std::nullopt}}};
    InterviewRecord interview;
    interview.id = uuid(20);
    interview.code = QStringLiteral("P1");
    interview.sourceName = QStringLiteral("ward.wav");
    interview.duration = 12.5;
    interview.status = InterviewStatus::ready();
    interview.transcript = Transcript{
        QStringLiteral("en"), QStringLiteral("How do nurses rest?"),
        {Turn{1, SpeakerRole::participant, QStringLiteral("I nap."), 2.0,
              QList<TimedWord>{{2.0, 2.25, QStringLiteral(" I"), 0.88}, {2.25, 3.0, QStringLiteral(" nap."), std::nullopt}},
              QStringLiteral("S1")}}};
    interview.excerpts = {Excerpt{uuid(30), 1, QStringLiteral("napping"), QStringLiteral("I nap."),
                                  ExcerptState::suggested, QStringLiteral("T1A2B3C4D"), 1, false, std::nullopt, 0,
                                  std::nullopt, std::nullopt}};
    interview.listening = Listening{QByteArray("\x07", 1), std::nullopt};
    study.interviews = {interview};
    StudyEvent event{uuid(50), Date{86400}, QString(StudyEvent::Who::researcher), QString(StudyEvent::What::other)};
    event.name = QStringLiteral("Rename Study");
    event.codebookVersion = 1;
    study.history = QList<StudyEvent>{event};
    return study;
}

} // namespace velmora::testing_support
