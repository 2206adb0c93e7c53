#pragma once
// The mixer's power state at the left of the main window's title bar: external power or
// battery and the charge level, coloured through the style class "cls".  Polls the
// connected mixer every 5 seconds; a double click shows the raw readings.

#include <QLabel>

class QTimer;

class BatIndicator : public QLabel {
    Q_OBJECT
public:
    static constexpr int PollMs = 5000;

    explicit BatIndicator(QWidget* parent = nullptr);

    int level() const { return m_level; }
    bool externalPower() const { return m_extPower; }
    // The text of the details box for the current readings.
    QString detailsText() const;

public slots:
    void updateStatus();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void display(const char* cls, const QString& text, const QString& tip);

    qint32 m_batVoltage = 0;
    qint32 m_sysVoltage = 0;
    qint32 m_busVoltage = 0;
    qint32 m_batCurrent = 0;
    qint32 m_level = -2;
    bool m_extPower = true;
    qint32 m_lastDelta = 0;
    QTimer* m_timer = nullptr;
    bool m_polling = false;
};
