#pragma once

#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class CitedChips;
class GrowingTextField;
class StudyModel;

// The sheet that makes a new theme, filing the passage it was opened for
// (an existing one, or the words selected in a transcript) in the same
// press; or that renames a theme and edits its memo. Each effect is its own
// named change of the study.
class ThemeSheet : public QWidget {
    Q_OBJECT

public:
    // Rename mode with a theme id, new mode without one.
    ThemeSheet(StudyModel &model, std::optional<QString> themeID, std::optional<QUuid> excerptID,
               std::function<void()> done, QWidget *parent = nullptr);

    // The existing passage to file: the one given, while it is in the study.
    std::optional<QUuid> passage() const;
    // The words being filed in the new mode: the passage's, else the
    // pending selection's.
    std::optional<QString> quote() const;
    // The primary button's action.
    void save();

    // For tests.
    QLineEdit *nameField() const { return m_name; }
    GrowingTextField *definitionField() const { return m_definition; }
    GrowingTextField *memoField() const { return m_memo; }
    QPushButton *primaryButton() const { return m_primary; }
    // The quote box; absent in rename mode.
    QWidget *quoteBox() const { return m_quoteBox; }
    QLabel *quoteLabel() const { return m_quoteText; }
    CitedChips *chips() const { return m_chips; }

private:
    void refresh();

    QPointer<StudyModel> m_model;
    std::optional<QString> m_themeID;
    std::optional<QUuid> m_excerptID;
    std::function<void()> m_done;
    QLineEdit *m_name;
    GrowingTextField *m_definition;
    GrowingTextField *m_memo = nullptr;
    QPushButton *m_primary;
    QWidget *m_quoteBox = nullptr;
    QLabel *m_quoteText = nullptr;
    CitedChips *m_chips = nullptr;
};

} // namespace velmora
