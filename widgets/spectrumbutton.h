#pragma once
// A push button whose face is a thumbnail of an equaliser's response with a caption.
// Shift+press emits shiftClicked() instead of pressing the button.

#include "widgets/filtermath.h"

#include <QColor>
#include <QPushButton>

class SpectrumButton : public QPushButton {
    Q_OBJECT
public:
    explicit SpectrumButton(QWidget* parent = nullptr);

    double fMin = 20.0, fMax = 20000.0;
    double gMin = -25.0, gMax = 25.0;
    QColor backgroundColour = QColor(0, 0, 0, 0);
    QColor textColour = QColor(255, 255, 255);
    QColor curveColour = QColor(0, 255, 0);
    QColor fillColour = QColor(128, 192, 128);
    PeqBandList* bands = nullptr;      // not owned
    QList<PeqBandList*> extraBands;
    // Filter mode (notch banks): only the pass band's outline, nothing below -3 dB.
    bool filterMode = false;
    bool dirty = true;

    // The caption; drawn on the face while there is a response, else the button text.
    // Call this one (not QAbstractButton::setText through a base pointer).
    void setText(const QString& text);
    QString caption() const { return m_caption; }
    bool isActive() const { return m_enabled; }
    QSize sizeHint() const override;

signals:
    void shiftClicked();

public slots:
    void enableChange(bool on);
    void dataChange();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildIcon();

    QString m_caption;
    bool m_enabled = false;
};
