#pragma once
// A push button whose face is a mini-map of a scrolled page: the whole page in the
// background colour and the visible window as a rectangle in the window colour.

#include <QColor>
#include <QPushButton>

class NavButton : public QPushButton {
    Q_OBJECT
public:
    explicit NavButton(QWidget* parent = nullptr);

    // Left/top and width/height of the visible window, as fractions of the whole page.
    void setPosition(double x, double y);
    void setSize(double w, double h);
    void setBackgroundColour(const QColor& c);
    void setWindowColour(const QColor& c);

    double posX() const { return m_posX; }
    double posY() const { return m_posY; }
    double sizeX() const { return m_sizeX; }
    double sizeY() const { return m_sizeY; }
    bool isDirty() const { return m_dirty; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void redrawIcon();

    double m_posX = 0.0, m_posY = 0.0;
    double m_sizeX = 0.0, m_sizeY = 0.0;
    QColor m_backgroundColour = QColor(0, 0, 0, 0);
    QColor m_windowColour = QColor(128, 192, 128);
    bool m_dirty = false;
};
