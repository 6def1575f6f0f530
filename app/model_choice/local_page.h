#pragma once

#include "core/language_models/ollama_theme_model.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QPushButton;

namespace velmora {

class InkLabel;
class ModelList;
class StudyModel;

// The page on which the researcher picks a model that Ollama or LM Studio
// already serves on this computer, sees whether it fits the memory, may try
// it on ten of the study's filings and puts it to use. It only asks the two
// servers at their local addresses what they hold: it never starts one or
// downloads anything, and writes settings only on Use.
class LocalPage : public QWidget {
    Q_OBJECT

public:
    struct State {
        std::optional<QList<OllamaThemeModel::ListedModel>> ollama;
        std::optional<QStringList> lmStudio;
        QString chosen;
        QString server;
        std::optional<QString> testResult;
        bool working = false;
        // How many server answers have been taken in; for tests.
        int answers = 0;
    };

    explicit LocalPage(StudyModel *study, QWidget *parent = nullptr);

    const State &state() const { return m_state; }
    ModelList *modelList() const { return m_list; }
    QPushButton *lookAgainButton() const { return m_lookAgain; }
    QPushButton *testButton() const { return m_test; }
    QPushButton *useButton() const { return m_use; }
    QPushButton *backButton() const { return m_back; }
    // The two server lines and the note, as shown.
    QStringList shownLines() const;

    // Asks both servers again, Ollama first; the lists shown stay until
    // each answer replaces its own.
    void find();

signals:
    void back();
    void done();
    // A server's answer has been taken in; for tests.
    void listed();
    // A test has come back; for tests.
    void tested();

private:
    void test();
    void use();
    void refresh();
    void showRows();

    QPointer<StudyModel> m_study;
    State m_state;
    qint64 m_memory = 0;

    InkLabel *m_ollamaLine = nullptr;
    InkLabel *m_lmStudioLine = nullptr;
    ModelList *m_list = nullptr;
    InkLabel *m_note = nullptr;
    InkLabel *m_testLine = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_lookAgain = nullptr;
    QPushButton *m_test = nullptr;
    QPushButton *m_use = nullptr;
};

} // namespace velmora
