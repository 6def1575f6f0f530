#pragma once

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QHBoxLayout;

namespace velmora {

class StudyModel;

// The passages a note cites, as a row of small chips named by person code
// and time. A chip opens its passage in the reader; where the host allows
// it, a small cross stops citing it. Reads the study at every change, so a
// chip goes as soon as its passage does; an empty row takes no room.
class CitedChips : public QWidget {
    Q_OBJECT

public:
    using Remove = std::function<void(const QUuid &)>;

    CitedChips(StudyModel &model, QList<QUuid> ids, Remove remove = {}, QWidget *parent = nullptr);

    void setIds(QList<QUuid> ids);
    const QList<QUuid> &ids() const { return m_ids; }

    // Closes whatever sheet is shown and opens the passage in the reader;
    // nothing when no passage has the id.
    static void open(StudyModel &model, const QUuid &excerpt);

    // For tests: the shown chips' citation buttons and cross buttons (empty
    // without a remove action), in order.
    QList<QAbstractButton *> citationButtons() const;
    QList<QAbstractButton *> removeButtons() const;

private:
    struct Chip {
        QWidget *box = nullptr;
        QAbstractButton *citation = nullptr;
        QAbstractButton *remove = nullptr;
        QUuid id;
    };
    void refresh();
    Chip makeChip();

    QPointer<StudyModel> m_model;
    QList<QUuid> m_ids;
    Remove m_remove;
    QHBoxLayout *m_row;
    // Made as needed and kept: a chip's own click may be what changed the
    // study, so none is deleted while it could be emitting.
    QList<Chip> m_chips;
    qsizetype m_shown = 0;
};

} // namespace velmora
