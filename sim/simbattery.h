#pragma once
// The machine's battery: charges on external power, runs down without it, in a cycle.

#include "sim/simoptions.h"

#include <QtGlobal>

struct SimBatteryReading {
    qint32 level = 0;      // percent while on external power, -1 on battery, -2 not supported
    bool external = true;
    qint32 vbat = 0, vsys = 0, vbus = 0, ibat = 0, lastDelta = 0;  // mV, mA
};

class SimBatteryModel {
public:
    // Charging speed in percent per second, discharging speed, and how long a full battery
    // stays on external power before the cable is pulled (simulated).
    static constexpr double ChargeRate = 1.0 / 6.0;
    static constexpr double DischargeRate = 1.0 / 12.0;
    static constexpr qint64 ChargedHoldMs = 60000;
    static constexpr double PlugInBelow = 20.0;

    explicit SimBatteryModel(quint32 seed);
    // The reading at `ms` milliseconds of simulated time (calls must not go back in time).
    SimBatteryReading read(qint64 ms, SimOptions::BatteryMode mode, int pinnedLevel);
    double charge() const { return m_charge; }
    bool external() const { return m_external; }

private:
    void advance(qint64 ms);

    double m_charge;
    bool m_external = true;
    qint64 m_lastMs = 0;
    qint64 m_fullSinceMs = -1;
    qint32 m_lastVbat = 0;
};
