#pragma once
// A slider that carries a floating-point value.  Each integer position stands for
// 10^-decimals units, or in logarithmic mode for the natural logarithm of the value.
// Values pushed in through setValue(double) move the handle silently; only the user's
// own moves emit valueChanged(double).

#include <QSlider>

class DoubleSlider : public QSlider {
    Q_OBJECT
public:
    explicit DoubleSlider(QWidget* parent = nullptr);
    explicit DoubleSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setDecimals(int n);
    int decimals() const { return m_decimals; }
    bool isLogarithmic() const { return m_logarithmic; }
    double doubleValue() const;
    double doubleMinimum() const;
    double doubleMaximum() const;

signals:
    void valueChanged(double value);

public slots:
    void setValueInt();
    void setRange(double min, double max, bool log);
    void setRange(double min, double max);
    void setValue(double v);

private:
    double positionValue(int pos) const;
    int m_decimals = 2;
    double m_scale = 100.0;
    double m_inverseScale = 0.01;
    bool m_logarithmic = false;
};
