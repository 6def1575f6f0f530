#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velmora {

class CappedScrollArea;
class RowButton;
class StudyModel;

// The sheet that merges one theme into another chosen from the codebook's
// other themes, most used first.
class MergeSheet : public QWidget {
    Q_OBJECT

public:
    MergeSheet(StudyModel &model, QString fromID, std::function<void()> done, QWidget *parent = nullptr);

    // "Merge <name> (<count>) into".
    static QString line(const StudyModel &model, const QString &fromID);

    const std::optional<QString> &into() const { return m_into; }

    // For tests.
    QLabel *lineLabel() const { return m_line; }
    QPushButton *mergeButton() const { return m_merge; }
    CappedScrollArea *list() const { return m_list; }
    // The shown rows, in order, and the theme of each.
    QList<RowButton *> rows() const;
    QStringList rowThemes() const;

private:
    struct Row {
        RowButton *button = nullptr;
        QLabel *name = nullptr;
        QLabel *count = nullptr;
        QString theme;
    };
    void refresh();
    Row makeRow();

    QPointer<StudyModel> m_model;
    QString m_fromID;
    std::function<void()> m_done;
    std::optional<QString> m_into;
    QLabel *m_line;
    CappedScrollArea *m_list;
    QVBoxLayout *m_rowsLayout;
    // Kept and hidden, never deleted: a row's click may be what is running.
    QList<Row> m_rows;
    qsizetype m_shown = 0;
    QPushButton *m_merge;
};

} // namespace velmora
