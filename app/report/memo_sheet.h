#pragma once

#include "app/window/study_sheet_view.h"

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class QPushButton;

namespace velmora {

class CitedChips;
class GrowingTextField;
class StudyModel;

// The researcher's memo on one theme or one interview, with the passages it
// leans on. Edits a copy; only Save writes, as one change of the study.
class MemoSheet : public QWidget {
    Q_OBJECT

public:
    using Target = StudySheetView::MemoTarget;

    MemoSheet(StudyModel &model, Target target, std::function<void()> done, QWidget *parent = nullptr);

    void save();
    // Cites the passage selected in the reader.
    void citeSelected();

    QString title() const;
    const QList<QUuid> &citations() const { return m_citations; }
    GrowingTextField *field() const { return m_text; }
    CitedChips *chips() const { return m_chips; }
    // Hidden unless the selection locates and is not cited yet.
    QPushButton *citeButton() const { return m_cite; }
    QPushButton *saveButton() const { return m_save; }

private:
    void refresh();
    // Where unsaved text waits when a chip closes the sheet.
    QString draftKey() const;

    QPointer<StudyModel> m_model;
    Target m_target;
    std::function<void()> m_done;
    QList<QUuid> m_citations;
    GrowingTextField *m_text;
    CitedChips *m_chips;
    QPushButton *m_cite;
    QPushButton *m_save;
};

} // namespace velmora
