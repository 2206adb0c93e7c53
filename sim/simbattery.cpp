// Command 12: the battery and power readings.

#include "sim/simbattery.h"

#include "sim/simmachine.h"
#include "sim/simregistry.h"
#include "link/payload.h"

#include <cmath>

// The starting charge lies between 40 and 89 percent, chosen by the seed: seed 7 gives 47.
SimBatteryModel::SimBatteryModel(quint32 seed) : m_charge(40 + seed % 50) {}

void SimBatteryModel::advance(qint64 ms)
{
    // Time since the last call, clamped at zero so an earlier `ms` changes nothing; 1500 ms after
    // the last call gives 1.5 s.
    const double seconds = qMax<qint64>(0, ms - m_lastMs) / 1000.0;
    m_lastMs = qMax(ms, m_lastMs);
    if (m_external) {
        m_charge = qMin(100.0, m_charge + seconds * ChargeRate);
        if (m_charge >= 100.0) {
            // Once full, the charge stays on external power for ChargedHoldMs, and then switches
            // to battery and clears the hold start.
            if (m_fullSinceMs < 0)
                m_fullSinceMs = ms;
            if (ms - m_fullSinceMs >= ChargedHoldMs) {
                m_external = false;
                m_fullSinceMs = -1;
            }
        }
    } else {
        m_charge = qMax(0.0, m_charge - seconds * DischargeRate);
        // Dropping below PlugInBelow switches back to external power, so Auto mode cycles between
        // charging and discharging.
        if (m_charge < PlugInBelow)
            m_external = true;
    }
}

SimBatteryReading SimBatteryModel::read(qint64 ms, SimOptions::BatteryMode mode, int pinnedLevel)
{
    SimBatteryReading r;
    if (mode == SimOptions::BatteryMode::Unsupported) {
        r.level = -2;
        return r;
    }
    double charge = m_charge;
    bool external = true;
    // Only Auto advances the model; Pinned and OnBattery leave m_lastMs as it was, so the first
    // Auto read afterwards applies all the time that passed meanwhile.
    if (mode == SimOptions::BatteryMode::Auto) {
        advance(ms);
        charge = m_charge;
        external = m_external;
    } else if (mode == SimOptions::BatteryMode::Pinned) {
        charge = qBound(0, pinnedLevel, 100);
    } else {
        external = false;
    }
    r.external = external;
    const bool charging = external && charge < 100.0;
    r.level = external ? qMin(100, int(std::floor(charge))) : -1;
    // Charge 50 while charging gives 3400 + 400 + 50 = 3850 mV.
    r.vbat = qint32(3400 + charge * 8 + (charging ? 50 : 0));
    // Charge 50 while charging gives 900 × (1 − 50/110) + 50 ≈ 540 mA.
    r.ibat = external ? (charging ? qint32(900 * (1 - charge / 110) + 50) : 0) : -420;
    r.vsys = external ? 5050 : r.vbat - 30;
    r.vbus = external ? 5120 : 0;
    // The first reading reports a delta of 0 because m_lastVbat starts at 0.
    r.lastDelta = m_lastVbat ? r.vbat - m_lastVbat : 0;
    m_lastVbat = r.vbat;
    return r;
}

class SimBattery : public SimCommandSet {
public:
    explicit SimBattery(SimMachine* m) : SimCommandSet(m), m_model(m->seed())
    {
        m->handle(12, [this](const RpcHeader&, const QByteArray&, QByteArray& reply) {
            const SimOptions& o = m_machine->options();
            const SimBatteryReading r = m_model.read(m_machine->elapsedMs(), o.battery, o.batteryLevel);
            QDataStream out(&reply, QIODevice::WriteOnly);
            Payload::prepare(out) << r.level << qint8(r.external ? 1 : 0) << r.vbat << r.vsys << r.vbus << r.ibat << r.lastDelta;
            return true;
        });
    }

private:
    SimBatteryModel m_model;
};

SIM_COMMAND_SET(SimBattery)
