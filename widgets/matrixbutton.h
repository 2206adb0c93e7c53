#pragma once
// A push button whose face is a bar graph of routing levels (one bar per switched-on
// crosspoint) with a caption.

#include <QColor>
#include <QPushButton>
#include <QVector>

class MatrixButton : public QPushButton {
    Q_OBJECT
public:
    explicit MatrixButton(QWidget* parent = nullptr);

    double minDb = -160.0, maxDb = 0.0;
    QColor backgroundColour = QColor(0, 0, 0, 0);
    QColor textColour = QColor(255, 255, 255);
    QColor barColour = QColor(128, 192, 128);
    // Levels in dB and the crosspoint switches; not owned, both null until set.
    const QVector<double>* levels = nullptr;
    const QVector<bool>* switches = nullptr;
    // Without data the caption's font shrinks to fit the button.
    bool fitText = false;
    bool dirty = true;

    void setData(const QVector<double>* levelList, const QVector<bool>* switchList);
    QString caption() const { return m_caption; }
    QSize sizeHint() const override;
    // Font pixel size for a caption of that many characters when fitText is set.
    static int fitPixelSize(int length);

public slots:
    // The caption; call this one (not QAbstractButton::setText through a base pointer).
    void setText(const QString& text);
    void dataChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildIcon();
    QString m_caption;
};
