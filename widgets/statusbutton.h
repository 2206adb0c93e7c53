#pragma once
// An on/off status button: its state is the style class "butOn" or "butOff".

#include <QPushButton>

class StatusButton : public QPushButton {
    Q_OBJECT
public:
    explicit StatusButton(QWidget* parent = nullptr);
    explicit StatusButton(const QString& text, QWidget* parent = nullptr);
    bool isOn() const;

public slots:
    void enableChange(bool on);
};
