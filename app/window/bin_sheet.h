#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace velmora {

class StudyModel;
struct StudyFile;

// The sheet that confirms moving the whole study to the Bin and says what
// goes with it. "Move to Bin" answers no key: only a click moves the study.
class BinSheet : public QWidget {
    Q_OBJECT

public:
    BinSheet(StudyModel &model, std::function<void()> done, QWidget *parent = nullptr);

    static QString title(const StudyFile &study);
    static QString detail(const StudyFile &study);

    QPushButton *moveButton() const { return m_move; }

private:
    QPushButton *m_move;
};

} // namespace velmora
