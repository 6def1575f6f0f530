#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace velmora {

class InkLabel;

// The General tab of the settings window: when suggestions show, the shared
// text size, whether the welcome window opens, and three fixed notes. Each
// control writes its setting the moment it changes, and follows the setting
// when another window changes it.
class GeneralSettings : public QWidget {
    Q_OBJECT

public:
    // Written here, read by the processing queue and the shell.
    static inline const QString suggestAfterReadingKey = QStringLiteral("suggestAfterReading");
    static inline const QString showWelcomeKey = QStringLiteral("showWelcome");

    explicit GeneralSettings(QWidget *parent = nullptr);

    QComboBox *suggestions() const { return m_suggestions; }
    InkLabel *suggestionsNote() const { return m_suggestionsNote; }
    QPushButton *smaller() const { return m_smaller; }
    QPushButton *bigger() const { return m_bigger; }
    QString percentShown() const;
    QCheckBox *welcome() const { return m_welcome; }

    static QString suggestionsNoteText(bool afterReading);

private:
    void refresh();

    QComboBox *m_suggestions = nullptr;
    InkLabel *m_suggestionsNote = nullptr;
    QPushButton *m_smaller = nullptr;
    InkLabel *m_percent = nullptr;
    QPushButton *m_bigger = nullptr;
    QCheckBox *m_welcome = nullptr;
};

} // namespace velmora
