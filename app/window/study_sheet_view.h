#pragma once

#include "app/study/study_sheet.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace velmora {

class StudyModel;

// The content of the one modal sheet of a study window: turns a sheet value
// into its view with the arguments the case carries, in one frame for every
// sheet (24 of padding, a fixed width by kind, the card ground), and gives it
// a done action that closes the sheet. Ids are passed through unchecked.
class StudySheetView : public QDialog {
    Q_OBJECT

public:
    static constexpr int padding = 24;

    // What a memo sheet writes about.
    struct MemoTarget {
        enum class Kind { theme, interview };
        Kind kind = Kind::theme;
        QString theme;
        QUuid interview;
        bool operator==(const MemoTarget &) const = default;
    };
    // The arguments a sheet view takes from the case, besides the controller
    // and the done action.
    struct Arguments {
        std::optional<QString> themeID;
        std::optional<QUuid> excerptID;
        std::optional<QString> fromID;
        std::optional<QUuid> interviewID;
        std::optional<MemoTarget> target;
        // Where themes run is also shown without a study: here it has one.
        bool withStudy = false;
        bool operator==(const Arguments &) const = default;
    };
    struct Route {
        // The sheet view's name: "ThemeSheet", "MergeSheet", ...
        QString view;
        Arguments arguments;
        int width = 480;
        bool operator==(const Route &) const = default;
    };
    static Route route(const StudySheet &sheet);

    // Makes a sheet view; `done` closes the sheet. Each sheet registers its
    // own under its view's name.
    using Builder = std::function<QWidget *(StudyModel &, const Arguments &, std::function<void()> done)>;
    static void addBuilder(const QString &view, Builder builder);
    static void removeBuilder(const QString &view);
    // Whether the sheet of that case has been built yet.
    static bool canPresent(const StudySheet &sheet);

    // Made only for a sheet that `canPresent`.
    StudySheetView(StudyModel &model, const StudySheet &sheet, QWidget *parent = nullptr);

    const StudySheet &sheet() const { return m_sheet; }
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QHash<QString, Builder> &builders();

    StudySheet m_sheet;
    QWidget *m_content = nullptr;
};

} // namespace velmora
