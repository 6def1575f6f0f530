#pragma once

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velmora {

class CappedScrollArea;
class CiteToggle;
class GrowingTextField;
class StudyModel;

// The study's journal: its entries oldest first, a new entry that may cite
// the passage selected in the reader, and an entry's text corrected or the
// entry removed. Every change is one named change of the study.
class JournalSheet : public QWidget {
    Q_OBJECT

public:
    JournalSheet(StudyModel &model, std::function<void()> done, QWidget *parent = nullptr);

    void addEntry();
    void edit(const QUuid &entry);
    void saveEdit();
    void remove(const QUuid &entry);

    GrowingTextField *draftField() const { return m_draft; }
    CiteToggle *citeToggle() const { return m_toggle; }
    QPushButton *addButton() const { return m_add; }
    QLabel *emptyText() const { return m_empty; }
    CappedScrollArea *entriesArea() const { return m_entries; }
    // The field of the entry being corrected, absent when none is.
    GrowingTextField *editField() const { return m_editField; }
    std::optional<QUuid> cite() const { return m_cite; }

private:
    void rebuild();
    void updateAdd();

    static constexpr qsizetype batch = 30;

    QPointer<StudyModel> m_model;
    // How many entries have cards so far.
    qsizetype m_limit = batch;
    std::function<void()> m_done;
    std::optional<QUuid> m_cite;
    std::optional<QUuid> m_editing;
    QString m_editText;
    QLabel *m_empty;
    CappedScrollArea *m_entries;
    QWidget *m_list = nullptr;
    GrowingTextField *m_editField = nullptr;
    GrowingTextField *m_draft;
    CiteToggle *m_toggle;
    QPushButton *m_add;
};

} // namespace velmora
