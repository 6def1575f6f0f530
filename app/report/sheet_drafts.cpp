/*
 * Holds unsaved sheet text in memory, by study controller and then by sheet name, in one hash
 * shared by all callers. A study's entry goes when its StudyModel is destroyed.
 */
#include "app/report/sheet_drafts.h"

#include "app/study/study_model.h"

#include <QHash>
#include <QWidget>

namespace velmora {

using Drafts = QHash<const StudyModel *, QHash<QString, QString>>;

static Drafts &drafts()
{
    static Drafts all;
    return all;
}

QString SheetDrafts::take(const StudyModel &model, const QString &sheet)
{
    // find() rather than [], which would add an empty entry for the study and make keep() skip the
    // destroyed connection.
    auto study = drafts().find(&model);
    return study == drafts().end() ? QString() : study->take(sheet);
}

void SheetDrafts::keep(const StudyModel &model, const QString &sheet, const QString &text)
{
    if (!drafts().contains(&model)) {
        const StudyModel *key = &model;
        QObject::connect(&model, &QObject::destroyed, [key] { drafts().remove(key); });
    }
    drafts()[&model].insert(sheet, text);
}

void SheetDrafts::drop(const StudyModel &model, const QString &sheet)
{
    auto study = drafts().find(&model);
    if (study != drafts().end())
        study->remove(sheet);
}

bool SheetDrafts::closedFromOutside(const StudyModel &model, const QWidget &sheet)
{
    return !model.sheet() && sheet.isVisible();
}

} // namespace velmora
