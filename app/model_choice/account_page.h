#pragma once

#include "app/study/account_provider.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class InkLabel;
class ModelList;
class StudyModel;

// The page on which the researcher sets up their own account at a provider:
// a key is pasted, checked by listing the account's models and only then
// kept in the keyring; a model is picked from the list (or typed where the
// provider lists none), may be tried on ten of the study's filings, and is
// put to use. The key is never shown again, logged or put in a message.
// Network and keyring work runs on workers with copies of what it needs; an
// answer that comes after the page has gone is dropped, but a key that
// checked out is still kept.
class AccountPage : public QWidget {
    Q_OBJECT

public:
    // The page's own state; the widgets show it.
    struct State {
        bool hasKey = false;
        QStringList models;
        QString chosen;
        QString otherURL;
        std::optional<QString> problem;
        bool working = false;
        std::optional<QString> testResult;
        // Whether the look at the keyring on showing has come back, and how
        // many listings, checks and tests have since; for tests.
        bool keyLookedUp = false;
        int answers = 0;
    };

    AccountPage(AccountProvider provider, StudyModel *study, QWidget *parent = nullptr);

    const State &state() const { return m_state; }
    AccountProvider provider() const { return m_provider; }

    QLineEdit *keyField() const { return m_keyField; }
    QLineEdit *addressField() const { return m_addressField; }
    QLineEdit *modelField() const { return m_modelField; }
    ModelList *modelList() const { return m_list; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *testButton() const { return m_test; }
    QPushButton *useButton() const { return m_use; }
    QPushButton *changeKeyButton() const { return m_changeKey; }
    QPushButton *backButton() const { return m_back; }

signals:
    void back();
    void done();
    // A listing, a key check or a test has come back.
    void settled();

private:
    void lookUpKey();
    void saveKey();
    void loadModels();
    void testTen();
    void use();
    void refresh();
    qsizetype excerptCount() const;

    AccountProvider m_provider;
    QPointer<StudyModel> m_study;
    State m_state;

    QWidget *m_keyEntry = nullptr;
    QWidget *m_modelChoice = nullptr;
    QLineEdit *m_addressField = nullptr;
    QLineEdit *m_keyField = nullptr;
    QWidget *m_modelGroup = nullptr;
    QLineEdit *m_modelField = nullptr;
    ModelList *m_list = nullptr;
    InkLabel *m_testLine = nullptr;
    InkLabel *m_problem = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_changeKey = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_test = nullptr;
    QPushButton *m_use = nullptr;
};

} // namespace velmora
