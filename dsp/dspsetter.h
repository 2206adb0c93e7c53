#pragma once
// Helpers for the setter rule every block follows: an equal value changes nothing,
// otherwise store, emit, send.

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
