#pragma once

#include <QString>

class QWidget;

namespace velmora {

class StudyModel;

// Text written in a record sheet that a followed chip closed before it was
// saved: kept for the same sheet's next opening in the same window, and let
// go when the sheet is finished with (Done, Cancel, Save, Add Entry) or the
// study closes.
namespace SheetDrafts {

QString take(const StudyModel &model, const QString &sheet);
void keep(const StudyModel &model, const QString &sheet, const QString &text);
void drop(const StudyModel &model, const QString &sheet);

// Whether the study's sheet was closed under `sheet` by something other
// than the sheet's own buttons or Escape: the sheet is still on screen as
// the study's sheet goes.
bool closedFromOutside(const StudyModel &model, const QWidget &sheet);

} // namespace SheetDrafts

} // namespace velmora
