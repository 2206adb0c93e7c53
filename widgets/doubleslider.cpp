#include "widgets/doubleslider.h"

#include <QSignalBlocker>
#include <climits>
#include <cmath>

// Truncation toward zero that saturates instead of overflowing (a logarithmic range
// given 0 or a negative bound yields -inf, which lands on the slider's lowest position).
static int truncSat(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= double(INT_MAX))
        return INT_MAX;
    if (x <= double(INT_MIN))
        return INT_MIN;
    return int(x);
}

DoubleSlider::DoubleSlider(QWidget* parent)
    : DoubleSlider(Qt::Vertical, parent)
{
}

DoubleSlider::DoubleSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    setDecimals(2);
    setSingleStep(1);
    connect(this, &QAbstractSlider::valueChanged, this, &DoubleSlider::setValueInt);
}

void DoubleSlider::setDecimals(int n)
{
    m_decimals = n;
    m_scale = std::pow(10.0, n);
    m_inverseScale = 1.0 / m_scale;
}

double DoubleSlider::positionValue(int pos) const
{
    const double v = pos * m_inverseScale;
    return m_logarithmic ? std::exp(v) : v;
}

double DoubleSlider::doubleValue() const
{
    return positionValue(value());
}

double DoubleSlider::doubleMinimum() const
{
    return positionValue(minimum());
}

double DoubleSlider::doubleMaximum() const
{
    return positionValue(maximum());
}

void DoubleSlider::setValueInt()
{
    emit valueChanged(doubleValue());
}

void DoubleSlider::setRange(double min, double max, bool log)
{
    m_logarithmic = log;
    if (log)
        QSlider::setRange(truncSat(std::log(min) * m_scale + 0.5), truncSat(std::log(max) * m_scale + 0.5));
    else
        QSlider::setRange(truncSat(min * m_scale), truncSat(max * m_scale));
}

void DoubleSlider::setRange(double min, double max)
{
    setRange(min, max, false);
}

void DoubleSlider::setValue(double v)
{
    if (doubleValue() == v)
        return;
    int pos;
    if (m_logarithmic)
        pos = truncSat(std::log(v) * m_scale + 0.5);
    else
        pos = truncSat(std::floor(v * m_scale + 0.5));  // round half up, also below zero
    // Restores an outer block instead of lifting it.
    const QSignalBlocker blocker(this);
    QSlider::setValue(pos);
}
