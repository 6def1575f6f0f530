#pragma once

#include "core/study/number_style.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace velmora {

class StudyModel;

// The study's names and terms, one a line, and how its numbers are written;
// both stored only on Save, each as its own change.
class NamesAndTermsSheet : public QWidget {
    Q_OBJECT

public:
    NamesAndTermsSheet(StudyModel &model, std::function<void()> done, QWidget *parent = nullptr);

    void save();

    QPlainTextEdit *editor() const { return m_terms; }
    // "As transcribed", "As digits: 25", "In words: twenty-five".
    QList<QRadioButton *> choices() const { return m_choices; }
    QPushButton *saveButton() const { return m_save; }

private:
    std::optional<NumberStyle> chosen() const;

    QPointer<StudyModel> m_model;
    std::function<void()> m_done;
    QPlainTextEdit *m_terms;
    QList<QRadioButton *> m_choices;
    QPushButton *m_save;
};

} // namespace velmora
