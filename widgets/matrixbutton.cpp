/*
 * A button that draws its levels as a bar graph into a pixmap set as its icon, or shows the bare
 * caption when data is missing or the button is too small. setText, setData, dataChange and
 * resizeEvent only mark the face dirty, and paintEvent rebuilds it before painting. setText is the
 * one call that rebuilds at once.
 */
#include "widgets/matrixbutton.h"

#include "widgets/painthelp.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

MatrixButton::MatrixButton(QWidget* parent)
    : QPushButton(parent)
{
}

void MatrixButton::setData(const QVector<double>* levelList, const QVector<bool>* switchList)
{
    levels = levelList;
    switches = switchList;
    dataChange();
}

int MatrixButton::fitPixelSize(int length)
{
    // A caption of seven characters or fewer gets 102/7 = 14 px, one of 15 characters 102/15 = 6
    // px.
    return 102 / std::max(length, 7);
}

void MatrixButton::setText(const QString& text)
{
    m_caption = text;
    dirty = true;
    rebuildIcon();
}

void MatrixButton::dataChange()
{
    dirty = true;
    update();
}

QSize MatrixButton::sizeHint() const
{
    return QSize(-1, QPushButton::sizeHint().height());
}

void MatrixButton::resizeEvent(QResizeEvent* event)
{
    dirty = true;
    QPushButton::resizeEvent(event);
}

void MatrixButton::paintEvent(QPaintEvent* event)
{
    if (dirty)
        rebuildIcon();
    QPushButton::paintEvent(event);
}

void MatrixButton::rebuildIcon()
{
    dirty = false;
    // The icon is inset 3 px on each side of the button.
    const int w = width() - 6;
    const int h = height() - 6;
    if (!levels || !switches || w <= 0 || h <= 0) {
        setIcon(QIcon());
        if (fitText) {
            const QString sheet = QStringLiteral("font-size: %1px;").arg(fitPixelSize(m_caption.length()));
            // Setting the sheet only when it differs avoids re-polishing the button on every
            // rebuild.
            if (styleSheet() != sheet)
                setStyleSheet(sheet);
        }
        QPushButton::setText(m_caption);
        return;
    }
    QPixmap pix(w, h);
    pix.fill(backgroundColour);
    QPainter p(&pix);
    // The lists are meant to be of equal length; only pairs that exist are drawn.
    const int n = std::min(levels->size(), switches->size());
    if (n > 0 && maxDb > minDb) {
        // Example: h = 84 and the default range of 160 dB give 0.525 px per dB, so a level of -20
        // dB has top = int(20 * 0.525) = 10 and height = int(140 * 0.525 + 1) = 74.
        const double yScale = h / (maxDb - minDb);
        // Integer division leaves the remainder of w unused at the right, and with more bars than
        // pixels barWidth is 0, so each bar is drawn 1 px wide at x = 0.
        const int barWidth = w / n;
        p.setPen(Qt::NoPen);
        p.setBrush(barColour);
        for (int i = 0; i < n; ++i) {
            if (!(*switches)[i])
                continue;
            // A level that is not a number draws as the floor (the conversions below need one).
            const double raw = (*levels)[i];
            const double level = std::isfinite(raw) ? std::clamp(raw, minDb, maxDb) : minDb;
            const int top = int((maxDb - level) * yScale);
            const int height = int((level - minDb) * yScale + 1);
            p.drawRect(i * barWidth, top, std::max(1, barWidth - 1), height);
        }
    }
    drawCaption(p, m_caption, w, h, textColour);
    p.end();
    setIconSize(QSize(w, h));
    setIcon(QIcon(pix));
    // The text is cleared so the caption shows only once, inside the icon.
    QPushButton::setText(QString());
}
