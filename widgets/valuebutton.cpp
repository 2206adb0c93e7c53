/*
 * Each slot stores its field, updates the matching mark and calls refresh. refresh sets "def" and
 * the text from all fields, then re-polishes the style once.
 */
#include "widgets/valuebutton.h"

#include "widgets/stylehelp.h"

#include <climits>
#include <cmath>

ValueButton::ValueButton(QWidget* parent)
    : QPushButton(parent)
{
    // The marks start as the fields do, so the style sheet sees a consistent state.
    setProperty("def", "off");
    setProperty("bgr", "on");
    setProperty("brd", "on");
}

bool ValueButton::isDefault() const
{
    return m_value == 0 && !m_backgroundEnabled && !m_border;
}

void ValueButton::valueChange(double v)
{
    // NaN becomes -1, meaning no number is shown. Other values clamp to the int range and
    // truncate: 3.9 gives 3, and 1e12 gives INT_MAX.
    if (std::isnan(v))
        v = -1;
    m_value = v >= double(INT_MAX) ? INT_MAX : v <= double(INT_MIN) ? INT_MIN : int(v);
    refresh();
}

void ValueButton::backgroundChangeEnable(bool e)
{
    m_backgroundEnabled = e;
    if (e) {
        // Re-enabling restores the mark from the last remembered background value.
        backgroundChange(m_background);
    } else {
        setProperty("bgr", "dis");
        refresh();
    }
}

void ValueButton::backgroundChange(bool b)
{
    m_background = b;
    // While disabled, the value is only remembered and "bgr" stays "dis".
    if (!m_backgroundEnabled)
        return;
    setProperty("bgr", b ? "on" : "off");
    refresh();
}

void ValueButton::borderChange(bool b)
{
    m_border = b;
    setProperty("brd", b ? "on" : "off");
    refresh();
}

void ValueButton::refresh()
{
    // Default needs value 0, the background mark disabled and the border off. defActivated fires
    // on every refresh, not only on changes.
    if (isDefault()) {
        setProperty("def", "on");
        setText(m_defaultText);
        emit defActivated(true);
    } else {
        setProperty("def", "off");
        // A negative value leaves the previous text in place.
        if (m_value >= 0)
            setText(m_prefix + QString::number(m_value) + m_suffix);
        emit defActivated(false);
    }
    reapplyStyle(this);
}
