#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;

namespace velmora {

class StudyModel;

// The checkbox with which a new note cites the passage selected in the
// reader, or a hint where nothing selected can be cited. The cited id
// belongs to the host, read and written through the two functions.
class CiteToggle : public QWidget {
    Q_OBJECT

public:
    using Get = std::function<std::optional<QUuid>()>;
    using Set = std::function<void(std::optional<QUuid>)>;

    CiteToggle(StudyModel &model, Get cite, Set setCite, QWidget *parent = nullptr);

    // Reads the study and the host's id again.
    void refresh();
    // Whether the checkbox shows, rather than the hint.
    bool offersSelection() const;

    QCheckBox *checkBox() const { return m_box; }
    QLabel *hint() const { return m_hint; }

private:
    QPointer<StudyModel> m_model;
    Get m_cite;
    Set m_setCite;
    QCheckBox *m_box;
    QLabel *m_hint;
    // The selection the checkbox was last drawn for.
    std::optional<QUuid> m_shown;
};

} // namespace velmora
