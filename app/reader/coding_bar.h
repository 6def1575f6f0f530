#pragma once

#include "app/reader/numbered_theme.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

namespace velmora {

class StudyModel;

// One chip of the coding bar: a key square and a title, in white; the whole
// rectangle takes the click.
class CodingChip : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int chipHeight = 30;

    CodingChip(const QString &key, const QString &title, QWidget *parent = nullptr);

    QString key() const { return m_key; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The key square's size: at least 18 by 18, wider for a wider key.
    QSizeF keySize() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
};

// The dark strip under newly selected words: the numbered themes it is
// given, then "New theme". A theme files the pending selection under it
// and selects the new passage.
class CodingBar : public QWidget {
    Q_OBJECT

public:
    // Room around the ground for its shadow.
    static constexpr int shadowSide = 10;
    static constexpr int shadowTop = 6;
    static constexpr int shadowBottom = 14;

    CodingBar(StudyModel &model, QList<NumberedTheme> themes, QWidget *parent = nullptr);

    const QList<NumberedTheme> &themes() const { return m_themes; }
    QList<CodingChip *> chips() const;
    // Files the pending selection under a theme and selects the new passage.
    void file(const QString &themeID);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<StudyModel> m_model;
    QList<NumberedTheme> m_themes;
};

} // namespace velmora
