#pragma once
// A combo box for the touch screen: its list opens nearly full-screen over the window
// that holds it and scrolls kinetically with the finger.

#include <QComboBox>

class ComboBoxPopup : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBoxPopup(QWidget* parent = nullptr);
    void showPopup() override;

    static constexpr int PopupWidth = 780;
    static constexpr int PopupHeight = 460;
};
