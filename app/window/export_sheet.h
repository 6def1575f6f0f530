#pragma once

#include "app/window/export_format.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace velmora {

class SaveLocationChooser;
class SettingSwitch;
class StudyModel;

// The sheet that exports the study in one of nine formats: it chooses the
// format, whether a report carries the memos, whether names are replaced by
// participant codes and which names, then asks where the file goes, writes
// it there and shows it in the file manager. Everything is made on this
// computer from the open study.
class ExportSheet : public QWidget {
    Q_OBJECT

public:
    // Whether reports carry the memo appendix; shared by every study.
    static inline const QString memosKey = QStringLiteral("exportMemos");
    static bool withMemos();
    static void setWithMemos(bool on);

    // How the sheet asks for a place and shows the file written.
    struct Services {
        std::shared_ptr<SaveLocationChooser> chooser;
        std::function<void(const QString &path)> reveal;
        // Asks before replacing a file the save panel did not ask about;
        // calls `replace` only when the researcher agrees.
        std::function<void(QWidget *parent, const QString &path, std::function<void()> replace)> confirmReplace;
        static Services standard();
    };

    ExportSheet(StudyModel &model, std::function<void()> done, Services services = Services::standard(),
                QWidget *parent = nullptr);

    ExportFormat format() const { return m_format; }
    void setFormat(ExportFormat format);
    // Adds the typed name to the study's key with `code`.
    void add(const QString &code);
    // Asks where, then writes.
    void exportFile();
    // The names of the key in the order shown: by Unicode scalar values.
    static QStringList sortedNames(const QMap<QString, QString> &key);

    // For tests.
    QAbstractButton *chip(ExportFormat format) const { return m_chips.at(format); }
    QLabel *descriptionLabel() const { return m_description; }
    SettingSwitch *memoSwitch() const { return m_memos; }
    SettingSwitch *anonymiseSwitch() const { return m_anonymise; }
    QLineEdit *nameField() const { return m_newName; }
    QPushButton *asButton() const { return m_as; }
    // The "as" menu, filled as it opens.
    QMenu *asMenu();
    QStringList shownNames() const;
    QList<QAbstractButton *> removeNameButtons() const;
    QLabel *problemLabel() const { return m_problem; }
    QPushButton *exportButton() const { return m_export; }

private:
    struct NameRow {
        QWidget *row = nullptr;
        QLabel *name = nullptr;
        QLabel *code = nullptr;
        QAbstractButton *remove = nullptr;
        QString key;
    };
    void refresh();
    NameRow makeNameRow();
    void write(const QString &path);

    QPointer<StudyModel> m_model;
    std::function<void()> m_done;
    Services m_services;
    ExportFormat m_format = ExportFormat::pdf;
    std::map<ExportFormat, QAbstractButton *> m_chips;
    QLabel *m_description;
    SettingSwitch *m_memos;
    SettingSwitch *m_anonymise;
    QWidget *m_names;
    QVBoxLayout *m_nameRows;
    // Kept and hidden, never deleted: a row's own button may be running.
    QList<NameRow> m_rows;
    qsizetype m_shownRows = 0;
    QLineEdit *m_newName;
    QPushButton *m_as;
    QMenu *m_asMenu;
    QLabel *m_problem;
    QPushButton *m_export;
};

} // namespace velmora
