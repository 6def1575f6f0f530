#pragma once

#include "app/model_choice/chooser_page.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace velmora {

class StudyModel;

// The chooser of where theme work runs: one page at a time, always opening
// on the choices page. It is the study window's sheet (with the study and a
// done action that closes it) and the settings window's Themes tab (with
// neither). The chooser itself writes only the choice; each page writes its
// own settings.
class WhereThemesRun : public QWidget {
    Q_OBJECT

public:
    // The sheet's name among the study window's sheets.
    static inline const QString viewName = QStringLiteral("WhereThemesRun");

    WhereThemesRun(StudyModel *study, std::function<void()> done, QWidget *parent = nullptr);

    const ChooserPage &page() const { return m_page; }
    // The view of the page shown.
    QWidget *pageView() const { return m_view; }
    void show(const ChooserPage &page);

    // Registers the chooser as the study window's sheet.
    static void install();

signals:
    void pageChanged();

private:
    // Back to the choices page, then the chooser's own done action.
    void finished();

    QPointer<StudyModel> m_study;
    std::function<void()> m_done;
    ChooserPage m_page;
    QWidget *m_view = nullptr;
};

} // namespace velmora
