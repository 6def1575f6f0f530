#pragma once

#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace velmora {

class StudyModel;
struct InterviewRecord;

// The sheet that asks before an interview leaves the study. Its "Remove"
// answers no key: only a click removes.
class RemoveInterviewSheet : public QWidget {
    Q_OBJECT

public:
    RemoveInterviewSheet(StudyModel &model, const QUuid &interviewID, std::function<void()> done,
                         QWidget *parent = nullptr);

    static QString title(const std::optional<InterviewRecord> &interview);
    static QString detail(const std::optional<InterviewRecord> &interview);

    QPushButton *removeButton() const { return m_remove; }

private:
    QPushButton *m_remove;
};

} // namespace velmora
