#include "app/import/imported_files.h"
#include "app/study/testing/study_model_fixture.h"
#include "core/test_support/test_paths.h"

#include <QFile>

namespace velmora::testing_support {
namespace {

class AddingFilesTest : public StudyModelTest {
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QString copy(const QString &fixture, const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(fixturePath(QStringLiteral("app/import/testdata/") + fixture), path));
        return path;
    }
    QStringList names() const
    {
        QStringList names;
        for (const StudyEvent &event : history())
            names << event.name.value_or(QString());
        return names;
    }
};

QString unreadable(const QString &name)
{
    return QStringLiteral("Velmora couldn't read %1. Audio, video, or a transcript as text, Word or subtitles, works.")
        .arg(name);
}

TEST_F(AddingFilesTest, EveryFileOfOneCallBecomesAnInterview)
{
    StudyModel &study = open(); // P1 and P2; "Maria Lopez" is P1
    QFile large(dir.filePath("huge.srt"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(ImportedFiles::largestTranscript + 1));
    large.close();
    const QStringList files{
        copy("interview.docx", "INTERVIEW.DOCX"),
        copy("interview.rtf", "interview.rtf"),
        write("bad.txt", "Q: caf\xe9"),
        write("notes", "Q: Who came?\nMaria Lopez: I did.\nJon Park: So did I."),
        write("broken.docx", "PK\x03\x04 cut short"),
        large.fileName(),
        dir.filePath("talk.m4a"),
        write("empty.txt", ""),
        write("untimed.txt", "[00:00:05] Q: Hello.\nMaria Lopez: Hi."),
    };
    study.addFiles(files);

    struct Expected {
        const char *source;
        InterviewStatus status;
        std::optional<int> speakers;
        std::optional<double> duration;
        int turns; // -1: no transcript
    };
    const Expected expected[] = {
        {"INTERVIEW.DOCX", InterviewStatus::suggesting(0), 2, 108 + 30, 4},
        {"interview.rtf", InterviewStatus::suggesting(0), 2, 108 + 30, 4},
        {"bad.txt", InterviewStatus::couldNotTranscribe(unreadable("bad.txt")), std::nullopt, std::nullopt, -1},
        {"notes", InterviewStatus::suggesting(0), 3, std::nullopt, 3},
        {"broken.docx", InterviewStatus::couldNotTranscribe(unreadable("broken.docx")), std::nullopt, std::nullopt, -1},
        {"huge.srt",
         InterviewStatus::couldNotTranscribe(
             "Velmora couldn't read huge.srt: at 51 MB it is larger than the 50 MB a transcript can be. Split it "
             "into one file per interview."),
         std::nullopt, std::nullopt, -1},
        {"talk.m4a", InterviewStatus::waiting(), std::nullopt, std::nullopt, -1},
        {"empty.txt", InterviewStatus::suggesting(0), 1, std::nullopt, 0},
        {"untimed.txt", InterviewStatus::suggesting(0), 2, std::nullopt, 2},
    };
    const QList<InterviewRecord> &interviews = study.file().interviews;
    ASSERT_EQ(interviews.size(), 2 + qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expected &e = expected[i];
        const InterviewRecord &interview = interviews[qsizetype(i) + 2];
        SCOPED_TRACE(e.source);
        EXPECT_EQ(interview.code, QStringLiteral("P%1").arg(i + 3));
        EXPECT_EQ(interview.sourceName, QLatin1String(e.source));
        EXPECT_EQ(interview.role, QString());
        EXPECT_EQ(interview.status, e.status);
        EXPECT_EQ(interview.speakers, e.speakers);
        EXPECT_EQ(interview.duration, e.duration);
        EXPECT_EQ(interview.transcript ? int(interview.transcript->turns.size()) : -1, e.turns);
        const bool recording = e.status.kind == InterviewStatus::Case::waiting;
        EXPECT_EQ(interview.sourceBookmark, recording ? std::optional(files[qsizetype(i)].toUtf8()) : std::nullopt);
        EXPECT_TRUE(interview.excerpts.isEmpty());
        EXPECT_FALSE(interview.heldSuggestions || interview.people || interview.memo || interview.listening);
    }

    // A name keyed before, by the researcher or by an earlier file of the
    // same call, keeps its code.
    const QMap<QString, QString> key{{"Maria Lopez", "P1"}, {"Amira Haddad", "P3"}, {"Jon Park", "P6"}};
    EXPECT_EQ(study.file().anonymiseKey, key);
    QStringList added(9, QStringLiteral("Add Interview"));
    added.insert(0, QStringLiteral("Anonymise Amira Haddad"));
    added.insert(4, QStringLiteral("Anonymise Jon Park"));
    EXPECT_EQ(names(), added);
    const StudyEvent &last = history().last();
    EXPECT_EQ(last.what, StudyEvent::What::interviewAdded);
    EXPECT_EQ(last.who, StudyEvent::Who::researcher);
    EXPECT_EQ(last.interview, interviews.last().id);
    EXPECT_FALSE(last.excerpts || last.theme || last.turn);
}

TEST_F(AddingFilesTest, UndoStepsBackTheInterviewThenEachNameInTurn)
{
    StudyModel &study = open();
    study.addFiles({write("pair.txt", "Q: Hello.\nAda Byrne: Hi.\nBen Cole: Hello.")});
    EXPECT_EQ(study.file().anonymiseKey.value("Ada Byrne"), QStringLiteral("P3"));
    EXPECT_EQ(study.file().anonymiseKey.value("Ben Cole"), QStringLiteral("P3"));

    QStringList undone;
    while (stack.canUndo()) {
        undone << stack.undoText();
        stack.undo();
    }
    EXPECT_EQ(undone, (QStringList{"Add Interview", "Anonymise Ben Cole", "Anonymise Ada Byrne"}));
    EXPECT_EQ(study.file().interviews.size(), 2);
    EXPECT_EQ(study.file().anonymiseKey, smallStudy().anonymiseKey);
}

TEST_F(AddingFilesTest, RecordingsTakeTheFreeCodesInListOrder)
{
    StudyFile file = smallStudy();
    file.interviews[1].code = QStringLiteral("P3");
    StudyModel &study = open(file);
    study.addFiles({});
    EXPECT_EQ(study.file().interviews.size(), 2);
    study.addFiles({dir.filePath("a.wav"), dir.filePath("b.mp3"), dir.filePath("c.mov")});
    QStringList codes;
    for (const InterviewRecord &interview : study.file().interviews)
        codes << interview.code;
    EXPECT_EQ(codes, (QStringList{"P1", "P3", "P2", "P4", "P5"}));
}

} // namespace
} // namespace velmora::testing_support
