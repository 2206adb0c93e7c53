#pragma once
// The static transfer curve of a limiter or de-esser (input level across, output level
// up) with a live indicator of the current input level and gain reduction.

#include <QColor>
#include <QPixmap>
#include <QPolygonF>
#include <QWidget>

class DynamicsDiagram : public QWidget {
    Q_OBJECT
public:
    explicit DynamicsDiagram(QWidget* parent = nullptr);

    double minDb = -60.0, maxDb = 6.0;
    QColor backgroundColour = QColor(0, 0, 0);
    QColor textColour = QColor(150, 150, 150);
    QColor gridColour = QColor(48, 48, 48);
    QColor curveColour = QColor(32, 255, 32);
    QColor activeFill = QColor(0, 255, 0, 80);
    int leftMargin = 20, bottomMargin = 12;
    bool dirty = true;

    double threshold() const { return m_threshold; }
    double ratio() const { return m_ratio; }
    double volume() const { return m_volume; }
    double reduction() const { return m_reduction; }
    bool isActive() const { return m_enabled; }

    // Points in dB (input, output): the transfer curve and the level indicator (empty
    // while the level is at or below minDb).  Colour of the indicator: red while limiting.
    QPolygonF curvePoints() const;
    QPolygonF levelPoints(QColor* colour = nullptr) const;

public slots:
    void enableChange(bool on);
    void thresholdChange(double v);
    void ratioChange(double v);
    void volumeChange(double v);
    void reductionChange(double v);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double outputAt(double input) const;
    void rebuildBackground();

    QPixmap m_background;
    double m_xScale = 1.0, m_yScale = 1.0;
    bool m_enabled = false;
    double m_threshold = 6.0;
    double m_ratio = 0.0;
    double m_volume = -144.0;
    double m_reduction = 0.0;
};
