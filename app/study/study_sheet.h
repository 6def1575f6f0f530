#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

// The one sheet shown over a study window. Two sheets with the same `id()`
// are the same sheet to the window, whatever their payloads.
struct StudySheet {
    enum class Kind {
        newTheme,
        renameTheme,
        mergeThemes,
        nameSpeakers,
        interviewRole,
        removeInterview,
        themeMemo,
        interviewMemo,
        moveToBin,
        exportStudy,
        whereThemesRun,
        findInStudy,
        journal,
        methodsRecord,
        namesAndTerms,
    };

    Kind kind = Kind::newTheme;
    // The excerpt a new theme is made from (newTheme only).
    std::optional<QUuid> fromExcerpt;
    // The theme of renameTheme, mergeThemes and themeMemo.
    QString theme;
    // The interview of nameSpeakers, interviewRole, removeInterview and
    // interviewMemo.
    QUuid interview;

    static StudySheet newTheme(std::optional<QUuid> fromExcerpt = std::nullopt);
    static StudySheet renameTheme(const QString &theme);
    static StudySheet mergeThemes(const QString &theme);
    static StudySheet nameSpeakers(const QUuid &interview);
    static StudySheet interviewRole(const QUuid &interview);
    static StudySheet removeInterview(const QUuid &interview);
    static StudySheet themeMemo(const QString &theme);
    static StudySheet interviewMemo(const QUuid &interview);
    static StudySheet plain(Kind kind);

    // "newTheme", "rename<theme>", "speakers<UUID>", "bin", ...; a UUID in
    // its upper-case 36-character form.
    QString id() const;

    bool operator==(const StudySheet &) const = default;
};

} // namespace velmora
