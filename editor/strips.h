#pragma once
// The channel strips of the editor: microphone inputs, the player's stereo input, buses
// and outputs.  A strip keeps no mixer state: its channel's blocks drive its widgets.

#include "editor/stripbox.h"

namespace Ui {
class MicGroupBox;
class PlGroupBox;
class BusGroupBox;
class OutGroupBox;
}

class MicGroupBox : public StripBox {
    Q_OBJECT
public:
    // The block ids of the microphone groups a channel copies to.
    static constexpr int CopyMinId = 10000, CopyMaxId = 14000;
    // Mixers whose descriptor carries this or a lower extra value cannot sense a
    // microphone without a gain block.
    static constexpr quint16 LastWithoutSense = 0x201;

    MicGroupBox(int index, QWidget* parent = nullptr);
    ~MicGroupBox() override;

public slots:
    void openCopyDialog();
    void openHiddenFilter();
    void changeMicLineText(bool on);
    void senseThresholdUpdate(double threshold);
    void senseStatusUpdate(double level);
    void openSenseDialog();
    void lineMode(bool line);
    void openAutomix();

private:
    Ui::MicGroupBox* ui;
    int m_senseState = -1;
};

class PlGroupBox : public StripBox {
    Q_OBJECT
public:
    PlGroupBox(int index, QWidget* parent = nullptr);
    ~PlGroupBox() override;

private:
    Ui::PlGroupBox* ui;
};

class BusGroupBox : public StripBox {
    Q_OBJECT
public:
    BusGroupBox(int index, QWidget* parent = nullptr);
    ~BusGroupBox() override;

public slots:
    void openCopyDialog();
    void openHiddenFilter();

private:
    Ui::BusGroupBox* ui;
};

class OutGroupBox : public StripBox {
    Q_OBJECT
public:
    OutGroupBox(int index, QWidget* parent = nullptr);
    ~OutGroupBox() override;

public slots:
    void openCopyDialog();

private:
    Ui::OutGroupBox* ui;
};
