#pragma once
// The panel's local settings as peers on the network read and write them (requests 9 and
// 10).  Secrets can be set but are never read back, and keys that name a file of the
// resource folder accept only names that stay inside it.

#include "link/confinedfolder.h"

#include <QByteArray>
#include <QString>

class QSettings;

// The settings key holding the password of the concealed equalisers, and its default.
// Like the access password it is a secret.
constexpr const char* HiddenFilterPasswordKey = "hiddenFilterPwd";
constexpr const char* DefaultHiddenFilterPassword = "tarpon";

class ServedSettings {
public:
    // settings: the panel's settings file; folder: where path-valued keys must point.
    ServedSettings(QSettings* settings, const ConfinedFolder& folder);

    // Keys that peers may set but never read, however they are spelled: the settings file
    // folds slashes, so "/accessPwd" names the same key.
    static bool isSecretKey(const QString& key);
    // Keys whose value is a file name inside the resource folder.
    static bool isPathKey(const QString& key);

    // Read request (string key) -> reply (variant): the stored value, or an empty string
    // (not a null one) when the key is absent, secret or the request unreadable.
    QByteArray read(const QByteArray& request) const;
    // Write request (string key; variant value): stores the value and returns true; false,
    // storing nothing, for an unreadable request or a path that leaves the folder.
    bool write(const QByteArray& request) const;

private:
    QSettings* m_settings;
    ConfinedFolder m_folder;
};
