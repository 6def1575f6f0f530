#include "app/shell/study_opening.h"

#include "app/shell/launch_options.h"
#include "app/study/study_model.h"

namespace velmora {

std::optional<std::optional<StudySheet>> StudyOpening::sheetFor(const QString &value, const StudyFile &file)
{
    using Kind = StudySheet::Kind;
    const auto firstInterview = [&](StudySheet (*make)(const QUuid &)) -> std::optional<StudySheet> {
        if (file.interviews.isEmpty())
            return std::nullopt;
        return make(file.interviews.first().id);
    };
    if (value == u"newTheme")
        return std::optional(StudySheet::newTheme());
    if (value == u"merge") {
        if (file.codebook.themes.isEmpty())
            return std::optional<StudySheet>();
        return std::optional(StudySheet::mergeThemes(file.codebook.themes.first().id));
    }
    if (value == u"speakers")
        return firstInterview(&StudySheet::nameSpeakers);
    if (value == u"role")
        return firstInterview(&StudySheet::interviewRole);
    if (value == u"memo")
        return firstInterview(&StudySheet::interviewMemo);
    static const QList<std::pair<QString, Kind>> plain = {
        {QStringLiteral("bin"), Kind::moveToBin},
        {QStringLiteral("export"), Kind::exportStudy},
        {QStringLiteral("themes"), Kind::whereThemesRun},
        {QStringLiteral("journal"), Kind::journal},
        {QStringLiteral("methods"), Kind::methodsRecord},
        {QStringLiteral("terms"), Kind::namesAndTerms},
    };
    for (const auto &[name, kind] : plain) {
        if (value == name)
            return std::optional(StudySheet::plain(kind));
    }
    return std::nullopt;
}

void StudyOpening::applyOptions(StudyModel &model, const LaunchOptions &options)
{
    const StudyFile &file = model.file();
    if (options.place)
        model.setPlace(*options.place);
    if (options.interview) {
        for (const InterviewRecord &interview : file.interviews) {
            if (interview.code == *options.interview) {
                model.setOpenInterview(interview.id);
                model.setPlace(Place::sessions);
                break;
            }
        }
    }
    if (file.interviews.isEmpty())
        model.setPlace(Place::sessions);
    if (options.palette) {
        model.setShowPalette(true);
        model.setPaletteQuery(options.ask.value_or(QString()));
    }
    if (options.sheet) {
        if (const auto sheet = sheetFor(*options.sheet, file))
            model.setSheet(*sheet);
    }
    if (options.inbox == u"worth")
        model.setInboxTab(InboxTab::worthALook);
    if (options.codebook == u"where") {
        model.setCodebookMode(CodebookMode::whereItComesUp);
    } else if (options.codebook == u"theme") {
        const QList<Theme> themes = model.themesByWeight();
        model.setOpenThemeOnLaunch(themes.isEmpty() ? std::nullopt : std::optional(themes.first().id));
    }
    if (options.select) {
        if (const auto interview = model.interview(model.openInterview())) {
            std::optional<QUuid> first;
            for (const Excerpt &excerpt : interview->excerpts) {
                if (excerpt.state == ExcerptState::suggested) {
                    first = excerpt.id;
                    break;
                }
            }
            model.setSelectedExcerpt(first);
        }
    }
}

StudyFile StudyOpening::staged(StudyFile sample, bool filming)
{
    sample.id = QUuid::createUuid();
    sample.isSample = false;
    sample.setupFinished = false;
    sample.question = filming ? QString()
                              : QStringLiteral("Why do people stop using budgeting apps, and what would bring them back?");
    sample.report = ReportDraft{};
    sample.codebook = Codebook{1, {}};
    const std::optional<double> transcribing[] = {0.62, std::nullopt, std::nullopt, 0.30};
    for (qsizetype i = 0; i < sample.interviews.size() && i < 4; ++i) {
        InterviewRecord &interview = sample.interviews[i];
        if (const auto progress = transcribing[i]) {
            interview.status = InterviewStatus::transcribing(*progress);
            interview.transcript.reset();
            interview.excerpts.clear();
        } else {
            interview.status = InterviewStatus::ready();
        }
        interview.sourceBookmark = QByteArray();
    }
    return sample;
}

bool StudyOpening::hasUnfinished(const StudyFile &file)
{
    using Case = InterviewStatus::Case;
    for (const InterviewRecord &interview : file.interviews) {
        switch (interview.status.kind) {
        case Case::waiting:
        case Case::transcribing:
        case Case::findingSpeakers:
        case Case::suggesting:
            return true;
        case Case::namingSpeakers:
        case Case::ready:
        case Case::couldNotTranscribe:
            break;
        }
    }
    return false;
}

} // namespace velmora
