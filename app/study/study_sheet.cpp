#include "app/study/study_sheet.h"

namespace velmora {

static QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

StudySheet StudySheet::newTheme(std::optional<QUuid> fromExcerpt)
{
    StudySheet sheet;
    sheet.kind = Kind::newTheme;
    sheet.fromExcerpt = fromExcerpt;
    return sheet;
}

static StudySheet themeSheet(StudySheet::Kind kind, const QString &theme)
{
    StudySheet sheet;
    sheet.kind = kind;
    sheet.theme = theme;
    return sheet;
}

static StudySheet interviewSheet(StudySheet::Kind kind, const QUuid &interview)
{
    StudySheet sheet;
    sheet.kind = kind;
    sheet.interview = interview;
    return sheet;
}

StudySheet StudySheet::renameTheme(const QString &theme) { return themeSheet(Kind::renameTheme, theme); }
StudySheet StudySheet::mergeThemes(const QString &theme) { return themeSheet(Kind::mergeThemes, theme); }
StudySheet StudySheet::themeMemo(const QString &theme) { return themeSheet(Kind::themeMemo, theme); }
StudySheet StudySheet::nameSpeakers(const QUuid &interview) { return interviewSheet(Kind::nameSpeakers, interview); }
StudySheet StudySheet::interviewRole(const QUuid &interview) { return interviewSheet(Kind::interviewRole, interview); }
StudySheet StudySheet::removeInterview(const QUuid &interview)
{
    return interviewSheet(Kind::removeInterview, interview);
}
StudySheet StudySheet::interviewMemo(const QUuid &interview) { return interviewSheet(Kind::interviewMemo, interview); }

StudySheet StudySheet::plain(Kind kind)
{
    StudySheet sheet;
    sheet.kind = kind;
    return sheet;
}

QString StudySheet::id() const
{
    switch (kind) {
    case Kind::newTheme:
        return QStringLiteral("newTheme");
    case Kind::renameTheme:
        return QStringLiteral("rename") + theme;
    case Kind::mergeThemes:
        return QStringLiteral("merge") + theme;
    case Kind::nameSpeakers:
        return QStringLiteral("speakers") + uuidText(interview);
    case Kind::interviewRole:
        return QStringLiteral("role") + uuidText(interview);
    case Kind::removeInterview:
        return QStringLiteral("remove") + uuidText(interview);
    case Kind::themeMemo:
        return QStringLiteral("memo") + theme;
    case Kind::interviewMemo:
        return QStringLiteral("memo") + uuidText(interview);
    case Kind::moveToBin:
        return QStringLiteral("bin");
    case Kind::exportStudy:
        return QStringLiteral("export");
    case Kind::whereThemesRun:
        return QStringLiteral("whereThemesRun");
    case Kind::findInStudy:
        return QStringLiteral("find");
    case Kind::journal:
        return QStringLiteral("journal");
    case Kind::methodsRecord:
        return QStringLiteral("methods");
    case Kind::namesAndTerms:
        return QStringLiteral("terms");
    }
    Q_UNREACHABLE();
}

} // namespace velmora
