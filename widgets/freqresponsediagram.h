#pragma once
// The combined frequency response of an equaliser, on a logarithmic frequency axis, with
// a draggable handle per band (frequency and gain) and two Q handles beside it.  The
// widget never changes the bands: it reports drags through handleMoved/handledQMoved and
// repaints when the equaliser reports back.

#include "widgets/filtermath.h"

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

class FreqResponseDiagram : public QWidget {
    Q_OBJECT
public:
    // flags bit 0: a drag changes the frequency only.  Bit 1: the bands are two halves and
    // only the first band of each half has a handle.
    enum Flag { FreqOnly = 0x1, TwoHalves = 0x2 };

    explicit FreqResponseDiagram(QWidget* parent = nullptr);

    double fMin = 20.0, fMax = 20000.0;
    double gMin = -25.0, gMax = 25.0;
    QColor backgroundColour = QColor(0, 0, 0);
    QColor textColour = QColor(150, 150, 150);
    QColor gridColour = QColor(48, 48, 48);
    QColor curveColour = QColor(32, 255, 32);
    int leftMargin = 20, bottomMargin = 12;
    int handleRadius = 8, qHandleRadius = 4;
    PeqBandList* bands = nullptr;          // not owned; nothing but the grid while null
    QList<PeqBandList*> extraBands;        // further equalisers multiplied into the curve
    int flags = 0;
    bool dirty = true;                     // background must be rebuilt

    bool isActive() const { return m_enabled; }
    int draggedBand() const { return m_draggedBand; }
    int draggedQBand() const { return m_draggedQBand; }
    double xScale() const { return m_xScale; }
    double yScale() const { return m_yScale; }

    // Widget coordinates of a band's handle and the horizontal distance of its Q handles.
    QPointF handlePosition(int band);
    double qHandleOffset(int band);
    // Bands that get a handle, in drawing order.
    QList<int> handleBands() const;
    // Fill colour of the handle of band i drawn as the k-th handle.
    QColor handleColour(int i, int k) const;

signals:
    void handleMoved(int band, double freq, double gain);
    void handledQMoved(int band, double q);

public slots:
    void enableChange(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateScales();
    void rebuildBackground();
    int handleStep() const;
    int visibleCount() const;
    // Handle coordinates: x = toDb(f) * xScale, y = -gain * yScale.
    QPointF toHandleSpace(const QPointF& widgetPos) const;
    double bandHx(const PeqBand& b) const;

    QPixmap m_background;
    double m_xScale = 1.0, m_yScale = 1.0;
    bool m_enabled = false;
    int m_draggedBand = -1;
    int m_draggedQBand = -1;
};
