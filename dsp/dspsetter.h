#pragma once
// Helpers for the setter rule every block follows: an equal value changes nothing,
// otherwise store, emit, send.

#include <QVector>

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
