#include "core/engines/demo_study_maker.h"

#include "core/engines/suggester.h"
#include "core/engines/theme_engine.h"

namespace velmora {

DemoStudyMaker::DemoStudyMaker(std::shared_ptr<const CodingModel> coder, std::shared_ptr<const ThemeModel> themes,
                               Clock clock)
    : m_coder(std::move(coder)), m_themes(std::move(themes)), m_clock(std::move(clock))
{
    Q_ASSERT(m_coder && m_themes);
    if (!m_clock)
        m_clock = [] { return std::chrono::steady_clock::now().time_since_epoch(); };
}

static QString counted(qsizetype n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

DemoStudy DemoStudyMaker::make(const QString &name, const Codebook &codebook,
                               const QList<DemoStudy::Interview> &interviews, const Progress &progress) const
{
    DemoStudy result;
    result.name = name;
    result.codebook = codebook;
    result.question = interviews.isEmpty() ? QString() : interviews.first().transcript.question;

    const Suggester suggester(m_coder, Suggester::defaultChunkTokens, Suggester::defaultRuns);
    const ThemeEngine engine(m_themes);
    const auto inSeconds = [](std::chrono::nanoseconds d) { return std::chrono::duration<double>(d).count(); };

    for (const DemoStudy::Interview &interview : interviews) {
        const auto suggestStart = m_clock();
        const Suggestions suggestions = suggester.suggest(interview.transcript, codebook);
        const auto suggestTime = m_clock() - suggestStart;

        const auto fileStart = m_clock();
        const ThemeEngine::Filed filed = engine.file(suggestions.excerpts, codebook, result.question);
        const auto fileTime = m_clock() - fileStart;

        int words = 0;
        for (const Turn &turn : interview.transcript.turns)
            words += DemoStudy::wordCount(turn.text);

        const QString &code = interview.participant;
        result.timings.insert(code + QStringLiteral(" suggest"), inSeconds(suggestTime));
        result.timings.insert(code + QStringLiteral(" file"), inSeconds(fileTime));
        result.timings.insert(code + QStringLiteral(" words"), words);
        result.timings.insert(code + QStringLiteral(" excerpts"), double(filed.excerpts.size()));

        if (progress) {
            using std::chrono::duration_cast;
            using std::chrono::seconds;
            progress(code + QStringLiteral(": ") + counted(words, "word", "words") + QStringLiteral(", ")
                     + counted(filed.excerpts.size(), "excerpt", "excerpts") + QStringLiteral(", suggest ")
                     + QString::number(duration_cast<seconds>(suggestTime).count()) + QStringLiteral(" s, file ")
                     + QString::number(duration_cast<seconds>(fileTime).count()) + QStringLiteral(" s"));
        }

        result.interviews.append(DemoStudy::Interview{code, interview.transcript, filed.excerpts});
    }
    return result;
}

} // namespace velmora
