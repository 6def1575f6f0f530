#pragma once

#include "app/study/codebook_mode.h"
#include "app/study/inbox_tab.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

namespace velmora {

class StudyModel;

// A small row of mutually exclusive text segments on a chip-coloured
// ground, the chosen one on a card. It keeps no choice of its own: it shows
// the value its owner gives it and reports a click, which the owner stores.
// The typed forms below bind it two-way to the inbox's tab and the
// codebook's mode of a study.
class Segmented : public QWidget {
    Q_OBJECT

public:
    static constexpr int segmentHeight = 26;
    static constexpr int padding = 2;
    static constexpr int segmentPadding = 12;

    struct Segment {
        QVariant value;
        QString label;
        bool operator==(const Segment &) const = default;
    };

    explicit Segmented(QWidget *parent = nullptr);

    // Segments whose values stay are updated in place.
    void setSegments(const QList<Segment> &segments);
    // New labels for the segments as they stand.
    void setLabels(const QStringList &labels);
    void setSelection(const QVariant &value);
    QVariant selection() const { return m_selection; }
    QList<QAbstractButton *> buttons() const;

    // The inbox's tabs and the codebook's modes, in their order, with the
    // labels given; the control follows the model's value and sets it.
    void bindInboxTab(StudyModel &model, const QString &suggestions, const QString &worthALook);
    void bindCodebookMode(StudyModel &model, const QString &cards, const QString &whereItComesUp);
    static std::optional<InboxTab> inboxTab(const QVariant &value);
    static std::optional<CodebookMode> codebookMode(const QVariant &value);

signals:
    void chosen(const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Segment> m_segments;
    QVariant m_selection;
    QList<QAbstractButton *> m_buttons;
    QPointer<StudyModel> m_model;
};

} // namespace velmora
