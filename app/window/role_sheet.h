#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace velmora {

class StudyModel;

// The sheet that describes an interview in a word or two, shown after its
// code wherever the study names it.
class RoleSheet : public QWidget {
    Q_OBJECT

public:
    RoleSheet(StudyModel &model, const QUuid &interviewID, std::function<void()> done, QWidget *parent = nullptr);

    void save();

    QLineEdit *field() const { return m_role; }
    QPushButton *saveButton() const { return m_save; }

private:
    QPointer<StudyModel> m_model;
    QUuid m_interviewID;
    std::function<void()> m_done;
    QLineEdit *m_role;
    QPushButton *m_save;
};

} // namespace velmora
