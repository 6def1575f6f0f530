#include "app/design/text_size.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

const QList<double> TextSize::steps{0.875, 1, 1.125, 1.25, 1.375, 1.5, 1.75, 2};

TextSize &TextSize::shared()
{
    static QPointer<TextSize> instance;
    if (!instance)
        instance = new TextSize(QCoreApplication::instance());
    return *instance;
}

TextSize::TextSize(QObject *parent)
    : QObject(parent)
{
    const double stored = QSettings().value(settingsKey, 0.0).toDouble();
    if (steps.contains(stored))
        m_scale = stored;
}

void TextSize::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    emit scaleChanged(m_scale);
}

void TextSize::set(double scale)
{
    setScale(scale);
    QSettings().setValue(settingsKey, scale);
}

void TextSize::bigger()
{
    const auto next = std::find_if(steps.cbegin(), steps.cend(), [this](double step) { return step > m_scale; });
    set(next != steps.cend() ? *next : m_scale);
}

void TextSize::smaller()
{
    const auto next = std::find_if(steps.crbegin(), steps.crend(), [this](double step) { return step < m_scale; });
    set(next != steps.crend() ? *next : m_scale);
}

QString TextSize::percent() const
{
    const double value = std::round(m_scale * 100);
    if (!std::isfinite(value) || std::abs(value) > double(std::numeric_limits<qint64>::max() / 2))
        return {};
    return QString::number(qint64(value)) + QLatin1Char('%');
}

} // namespace velmora
