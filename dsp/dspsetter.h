#pragma once
// Helpers for the setter rule every block follows: an equal value changes nothing,
// otherwise store, emit, send.

#include <QDataStream>
#include <QVariant>
#include <QVector>
#include <cmath>
#include <type_traits>

// Inside a setter slot: return early when equal, else store, emit and send the block.
#define DSP_SETTER(field, value, signal) \
    do {                                 \
        if ((field) == (value))          \
            return;                      \
        (field) = (value);               \
        emit signal(field);              \
        sync();                          \
    } while (0)

// Stores value when it differs; true when it changed (used by readData).
template <class T, class U>
inline bool dspTake(T& field, U value)
{
    if (field == T(value))
        return false;
    field = T(value);
    return true;
}

// The same for entry i of a per-channel list; false also when i is out of range.
template <class T, class U>
inline bool dspTakeAt(QVector<T>& list, int i, U value)
{
    if (i < 0 || i >= list.size() || list.at(i) == T(value))
        return false;
    list[i] = T(value);
    return true;
}

// Reads values of a block message in order.  A double that is not finite cannot be shown
// or sent back, so it marks the stream corrupt and nothing of the message is applied.
template <class... T>
inline void dspRead(QDataStream& in, T&... values)
{
    auto one = [&in](auto& v) {
        in >> v;
        if constexpr (std::is_floating_point_v<std::decay_t<decltype(v)>>) {
            if (!std::isfinite(v))
                in.setStatus(QDataStream::ReadCorruptData);
        }
    };
    (one(values), ...);
}

// A double from a stored configuration or a map: def unless the value is a finite number.
inline double dspFinite(const QVariant& value, double def)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    return ok && std::isfinite(v) ? v : def;
}
