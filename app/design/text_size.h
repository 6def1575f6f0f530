#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace velmora {

// The scale of reading text, one for the process: the reading views size
// their text by it and redraw when it changes. The View menu and the general
// settings move it through eight steps and store it under "textScale"; the
// text-size launch option sets it for one run without storing it, and may set
// a value between or beyond the steps.
class TextSize : public QObject {
    Q_OBJECT
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged)

public:
    static inline const QString settingsKey = QStringLiteral("textScale");
    static const QList<double> steps;

    static TextSize &shared();

    // Starts from the stored scale when it is exactly one of the steps, else 1.
    explicit TextSize(QObject *parent = nullptr);

    double scale() const { return m_scale; }
    // Sets the scale for this run only; notifies only a real change.
    void setScale(double scale);
    // Sets the scale, not snapped to a step, and always stores it.
    void set(double scale);

    // The next step above the scale, or the scale itself when there is none.
    void bigger();
    // The next step below the scale, or the scale itself when there is none.
    void smaller();

    bool canBeBigger() const { return m_scale < steps.constLast(); }
    bool canBeSmaller() const { return m_scale > steps.constFirst(); }
    bool isActualSize() const { return m_scale == 1; }

    // The scale as a whole percentage, "113%"; empty for a scale that is not
    // a finite number of whole percent.
    QString percent() const;

signals:
    void scaleChanged(double scale);

private:
    double m_scale = 1;
};

} // namespace velmora
