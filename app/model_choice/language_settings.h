#pragma once

#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace velmora {

class InkLabel;

// The Languages tab of the settings window: the speech languages reserved
// for Velmora on this computer, each with a Remove button that is off while
// an open study needs it. The reservations and each study language's
// speech locale are read on a worker every time the tab is shown.
class LanguageSettings : public QWidget {
    Q_OBJECT

public:
    // The languages of the studies open now, or still being processed.
    using OpenLanguages = std::function<QSet<QString>()>;

    explicit LanguageSettings(OpenLanguages openLanguages, QWidget *parent = nullptr);

    const QStringList &reserved() const { return m_reserved; }
    bool isLoaded() const { return m_loaded; }
    const QSet<QString> &inUse() const { return m_inUse; }
    // The Remove button of a reserved identifier; null when it has none.
    QPushButton *removeButton(const QString &identifier) const;
    // The single line shown in place of rows; empty when rows show.
    QString shownLine() const;

    // A locale identifier's name in the user's language, with its region;
    // the identifier itself when it names nothing.
    static QString displayName(const QString &identifier);

    // Reads the reservations and the open studies' locales again.
    void load();

signals:
    // A load has finished; for tests.
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void release(const QString &identifier);
    void showRows();

    OpenLanguages m_openLanguages;
    QStringList m_reserved;
    bool m_loaded = false;
    QSet<QString> m_inUse;

    QVBoxLayout *m_rows = nullptr;
    InkLabel *m_line = nullptr;
    QList<QWidget *> m_rowWidgets;
};

} // namespace velmora
