#include "servedsettings.h"

#include "link/payload.h"

#include <QSettings>

namespace {
const char* const SecretKeys[] = {"accessPwd", HiddenFilterPasswordKey};
const char* const PathKeys[] = {"styleFile", "dspMapData"};

// Whether key reads the same entry of the settings file as name.
template <size_t N>
bool isOneOf(const QString& key, const char* const (&names)[N])
{
    const QString plain = key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
    for (const char* name : names) {
        if (plain.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
}  // namespace

ServedSettings::ServedSettings(QSettings* settings, const ConfinedFolder& folder)
    : m_settings(settings), m_folder(folder)
{
}

bool ServedSettings::isSecretKey(const QString& key)
{
    return isOneOf(key, SecretKeys);
}

bool ServedSettings::isPathKey(const QString& key)
{
    return isOneOf(key, PathKeys);
}

QByteArray ServedSettings::read(const QByteArray& request) const
{
    Payload::Reader in(request);
    QString key;
    in >> key;
    QVariant value;
    if (in.ok() && !key.isEmpty() && !isSecretKey(key) && m_settings)
        value = m_settings->value(key);
    // A missing key reads as an empty string: length 0 on the wire, not the null string.
    if (!value.isValid() || (value.type() == QVariant::String && value.toString().isNull()))
        value = QString(QLatin1String(""));
    return Payload::make(value);
}

bool ServedSettings::write(const QByteArray& request) const
{
    Payload::Reader in(request);
    QString key;
    QVariant value;
    in >> key;
    Payload::readPlainVariant(in, value);
    if (!in.ok() || key.isEmpty() || !value.isValid() || !m_settings)
        return false;
    if (isPathKey(key)) {
        // The panel loads resource folder + value: a name that leaves the folder would let
        // any host have it load any file of the machine.
        const QString name = value.toString();
        if (value.type() != QVariant::String || m_folder.resolve(name, true).isEmpty())
            return false;
    }
    m_settings->setValue(key, value);
    return true;
}
